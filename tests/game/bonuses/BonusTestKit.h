/*
 * Writes a small arena as asset files, loads it as a scene and steps it frame by frame, so bonus
 * tests run against the real components. Load turns an Options value into templates, weapon data,
 * a level and the scene's JSON, then builds m_Scene from them. The remaining helpers reach into
 * that scene or the game's singletons, so a test calls Load before using them. A further Load in
 * the same test replaces the scene, and pointers into the old one end with it.
 */
#pragma once

#include "GLTestContext.h"
#include "GameSceneKit.h"
#include "TestScene.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/bonuses/Bonus.h"
#include "game/bonuses/BonusManager.h"
#include "game/core/FSMManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bonus_test
{
using nlohmann::json;

// A game scene (phase machine, level, camera, enemy, HUD) with a weapon manager, the bonus manager,
// a ground box whose top is at height 0 and a bonus template per kind in the kit's asset folder.
class BonusFixture : public ::testing::Test
{
protected:
    struct Options
    {
        // Children of the level (zones) and the paths its m_BonusZones lists.
        json zones = json::array();
        // Paths start at the level's root, as in "Arena/Zones/West", because Load puts the zones
        // under a child named Zones.
        std::vector<std::string> zonePaths{};
        // With no zone paths, the tests expect every bonus within this distance of center,
        // measured in x and z.
        float shootRadius = 3.0f;
        std::vector<float> center{0.0f, 0.0f, 0.0f};
        json manager = json::object();
        // The descent's curve; a flat one at 0 keeps every bonus where it was made.
        json curve = json::array({json::array({0, 0, 0, 1}), json::array({1, 1, 1, 0})});
        // Side of a square centred on the origin: 80 reaches 40 units each way, while 10 reaches
        // only 5, so a bonus at x = 30 has no ground under it.
        float groundSize = 80.0f;
    };

    void SetUp() override
    {
        engine_test::GLTestContext::Ensure();
        engine::Log::SetQuiet(true);
        // A fixed seed starts each test from the same random state, so checks on the spread of
        // positions, such as more than 5 of 30 in each zone, don't vary from run to run.
        engine::Random::InitState(11);
        game_test::GameSceneKit::ClearStoredLevel();
    }
    // Members of a derived fixture, such as its templates, are destroyed before those of this
    // class. Dropping the scene here lets it go while they still exist.
    void TearDown() override { m_Scene.reset(); }

    static json BonusTemplate(game::BonusType _Type, const json& _Curve, float _Duration)
    {
        // The trigger's radius of 1 and a shot's of 0.2 make them overlap once their centres are
        // less than 1.2 apart.
        return {{"name", std::string("Bonus") + game::BonusTypeName(_Type)},
                {"layer", "Ignore Raycast"},
                {"components",
                 {{{"type", "SphereCollider"}, {"m_IsTrigger", true}, {"m_Radius", 1.0}},
                  {{"type", "Bonus"},
                   {"m_BonusType", game::BonusTypeName(_Type)},
                   {"m_Curve", _Curve},
                   {"m_Duration", _Duration},
                   {"m_ShadowPlane", "templates/Shadow.json"}}}}};
    }

    void Load(const Options& _Options)
    {
        // A test may load several arenas: the old scene goes first, and files are read afresh.
        m_Scene.reset();
        // Each Load writes the same paths with other contents, so a cached template would bring
        // back the previous options.
        engine::AssetDatabase::Clear();
        // The shadow needs nothing but its name, by which tests count the shadows among the root
        // objects.
        m_Kit.WriteFile("templates/Shadow.json", {{"name", "Shadow"}});
        // All three kinds get a file although the default manager lists only the barrel; a test
        // can list others through Options::manager.
        for (game::BonusType type : {game::BonusType::BARIL, game::BonusType::FIRERATE, game::BonusType::AIRSTRIKE})
            m_Kit.WriteFile(std::string("templates/Bonus") + game::BonusTypeName(type) + ".json",
                            BonusTemplate(type, _Options.curve, 1.0f));
        m_Kit.WriteFile("templates/Boom.json",
                        {{"name", "Boom"}, {"components", {{{"type", "BombExplosion"}, {"m_RayDistance", 6.0}}}}});
        m_Kit.WriteFile("templates/Shot.json", {{"name", "Shot"},
                                                {"tag", "Projectile"},
                                                {"layer", "Ignore Raycast"},
                                                {"components",
                                                 {{{"type", "SphereCollider"}, {"m_Radius", 0.2}},
                                                  {{"type", "Bullet"}, {"m_SplashRandomMaxRange", 0}}}}});
        m_Kit.WriteFile("templates/Strike.json",
                        {{"name", "Strike"},
                         {"layer", "Ignore Raycast"},
                         {"components",
                          {{{"type", "SphereCollider"}, {"m_Radius", 0.3}},
                           {{"type", "Bomb"}, {"m_SplashRandomMaxRange", 0}, {"m_Exploder", "templates/Boom.json"}}}}});
        // The three weapons share the plain bullet template. Of the templates written here only
        // the strike's has a Bomb component, which is how a test finds the bombs of an air strike.
        for (const char* weapon : {"Bullet", "Grenade", "Bomb"})
            m_Kit.WriteFile(std::string("data/") + weapon + ".json",
                            {{"type", "ProjectileData"}, {"m_Prefab", "templates/Shot.json"}, {"m_FireRate", 1.0}});
        m_Kit.WriteFile("data/Strike.json",
                        {{"type", "ProjectileData"}, {"m_Prefab", "templates/Strike.json"}, {"m_FireRate", 0.0}});

        m_Kit.WriteFile("templates/levels/Arena.json",
                        {{"name", "Arena"},
                         {"components",
                          {{{"type", "Level"},
                            {"m_LevelCenter", "Arena/Center"},
                            {"m_ShootRadius", _Options.shootRadius},
                            {"m_BonusZones", _Options.zonePaths}}}},
                         {"children", json::array({{{"name", "Center"}, {"transform", {{"position", _Options.center}}}},
                                                   {{"name", "Zones"}, {"children", _Options.zones}}})}});

        json scene = m_Kit.Scene({.levels = {"Arena"}});
        // With 1000 seconds between spawns, a short test can place its own bonuses without others
        // joining them; a rate of 0 gives one each frame of play. The strike values put four bombs
        // 2 units and 0.5 seconds apart, the last at 1.5 seconds.
        json manager = {{"type", "BonusManager"},        {"m_BonusPrefabs", {"templates/BonusBARIL.json"}},
                        {"m_BonusVerticalOffset", 12.0}, {"m_SpawnTime", 0.0},
                        {"m_SpawnRate", 1000.0},         {"m_AirStrikeVerticalOffset", 10.0},
                        {"m_AirStrikeInterval", 2.0},    {"m_AirStrikeIntervalTime", 0.5}};
        // Keys given by the test replace the defaults above and the rest stay: {"m_SpawnRate",
        // 2.0} changes the rate but keeps the offset of 12.
        manager.update(_Options.manager);
        scene["objects"].push_back({{"name", "BonusManager"}, {"components", {manager}}});
        scene["objects"].push_back({{"name", "WeaponManager"},
                                    {"components",
                                     {{{"type", "WeaponManager"},
                                       {"m_BulletData", "data/Bullet.json"},
                                       {"m_GrenadeData", "data/Grenade.json"},
                                       {"m_BombData", "data/Bomb.json"},
                                       {"m_AirstrikeData", "data/Strike.json"},
                                       {"m_BombExploder", "templates/Boom.json"}}}}});
        // The box is 1 high and centred at -0.5, which puts its top at 0.
        scene["objects"].push_back(
            {{"name", "Ground"},
             {"transform", {{"position", {0.0f, -0.5f, 0.0f}}}},
             {"components",
              {{{"type", "BoxCollider"}, {"m_Size", {_Options.groundSize, 1.0f, _Options.groundSize}}}}}});
        m_Scene = std::make_unique<engine_test::TestScene>(scene);
        // A failed load leaves this function before the first frame is run.
        ASSERT_TRUE(m_Scene->Loaded()) << m_Scene->Error();
        // The menu is announced in the first frame.
        RunFrames(1);
    }

    engine::Scene& Scene() const { return m_Scene->Get(); }
    void RunFrames(int _Count = 1) const { m_Scene->RunFrames(_Count); }
    static void Announce(game::GamePhase _Phase) { game::FSMManager::Instance()->ChangePhase(_Phase); }
    static game::BonusManager& Manager() { return *game::BonusManager::Instance(); }
    std::vector<game::Bonus*> Bonuses() const { return Scene().FindComponents<game::Bonus>(); }

    // Declared before m_Scene, so the reverse order of destruction also drops the scene before the
    // kit.
    game_test::GameSceneKit m_Kit;
    std::unique_ptr<engine_test::TestScene> m_Scene;
};
} // namespace bonus_test
