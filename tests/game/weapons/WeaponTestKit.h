/*
 * Gives each test a small scene built in code: a phase machine, a HUD and a weapon manager, over
 * JSON templates written to the kit's temporary folder. SetUp writes the templates first, since
 * Data loads them through the asset database, then fills the scene and runs two frames. Tests
 * reach the pieces through the member pointers, which hold until TearDown drops the scene.
 */
#pragma once

#include "GLTestContext.h"
#include "GameSceneKit.h"
#include "TestScene.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "game/core/FSMManager.h"
#include "game/ui/ProgressionView.h"
#include "game/weapons/ProjectileData.h"
#include "game/weapons/WeaponManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace weapon_test
{
using nlohmann::json;

// A scene with the phase machine, a HUD with the gauges the weapon manager drives, and the
// weapon manager with four weapons whose templates live in the kit's asset folder.
class WeaponFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine_test::GLTestContext::Ensure();
        engine::Log::SetQuiet(true);
        m_Kit.WriteFile("templates/Shot.json", Shot("Bullet"));
        m_Kit.WriteFile("templates/Boom.json",
                        {{"name", "Boom"},
                         {"components", {{{"type", "BombExplosion"}, {"m_Radius", 1.5}, {"m_RayDistance", 6.0}}}}});
        // Shot lists the collider at index 0 and the projectile at index 1, so the exploder lands
        // on the projectile component. Reordering the components in Shot would put it on the
        // collider.
        json strike = Shot("Bomb");
        strike["components"][1]["m_Exploder"] = "templates/Boom.json";
        m_Kit.WriteFile("templates/Strike.json", strike);

        m_Scene = std::make_unique<engine_test::TestScene>();
        // A fatal failure here leaves SetUp at once; gtest then skips the test body but still
        // calls TearDown.
        ASSERT_TRUE(m_Scene->Loaded()) << m_Scene->Error();
        Scene().CreateObject("FSMManager").AddComponent<game::FSMManager>();
        MakeHud();
        // Bullet, grenade and bomb share one template and differ only in fire rate, which tells
        // them apart in timing checks; the strike alone has its own template.
        m_Bullet = Data("templates/Shot.json", 0.25f);
        m_Grenade = Data("templates/Shot.json", 4.0f);
        m_Bomb = Data("templates/Shot.json", 8.0f);
        m_Strike = Data("templates/Strike.json", 0.0f);
        MakeManager();
        // Starts the manager and the clock (the first frame lasts no time).
        RunFrames(2);
    }
    void TearDown() override { m_Scene.reset(); }

    static json Shot(const std::string& _Type)
    {
        return {{"name", _Type},
                {"tag", "Projectile"},
                {"layer", "Ignore Raycast"},
                {"components",
                 {{{"type", "SphereCollider"}, {"m_Radius", 0.2}},
                  {{"type", _Type}, {"m_SplashRandomMaxRange", 0}, {"m_MaxDistance", 60.0}}}}};
    }

    // Builds the data in code instead of loading an asset. A template that fails to load is
    // reported with the context's error and the test goes on with an empty prefab; ASSERT_TRUE
    // would not compile here, as it needs a function returning void.
    engine::AssetRef<game::ProjectileData> Data(const std::string& _Template, float _FireRate) const
    {
        auto data = std::make_shared<game::ProjectileData>();
        engine::LoadContext ctx("test", nullptr);
        data->m_Prefab = engine::AssetDatabase::GetTemplate(_Template, ctx);
        EXPECT_TRUE(data->m_Prefab) << ctx.GetError();
        data->m_FireRate = _FireRate;
        return data;
    }

    void MakeHud()
    {
        engine::GameObject& hud = Scene().CreateObject("HUD");
        hud.AddComponent<engine::PanelGroup>();
        m_Hud = hud.AddComponent<game::ProgressionView>();
        // The masks hang directly under the HUD, while the bonus fill sits under its container.
        // The view's fields are set by pointer, so these object names play no part in the wiring.
        m_GrenadeMask = Scene().CreateObject("GrenadeMask", &hud.GetTransform()).AddComponent<engine::Image>();
        m_BombMask = Scene().CreateObject("BombMask", &hud.GetTransform()).AddComponent<engine::Image>();
        m_BonusContainer = &Scene().CreateObject("Bonus", &hud.GetTransform());
        m_BonusFill = Scene().CreateObject("Fill", &m_BonusContainer->GetTransform()).AddComponent<engine::Image>();
        m_Hud->m_GrenadeMask = m_GrenadeMask;
        m_Hud->m_BombMask = m_BombMask;
        m_Hud->m_FireRateBonusContainer = m_BonusContainer;
        m_Hud->m_FireRateBonus = m_BonusFill;
    }

    void MakeManager()
    {
        // The fields are filled after AddComponent but before SetUp runs the first frame, which is
        // when the manager starts.
        m_Manager = Scene().CreateObject("WeaponManager").AddComponent<game::WeaponManager>();
        m_Manager->m_BulletData = m_Bullet;
        m_Manager->m_GrenadeData = m_Grenade;
        m_Manager->m_BombData = m_Bomb;
        m_Manager->m_AirstrikeData = m_Strike;
        m_Manager->m_FireRateBonusDuration = 5.0f;
    }

    engine::Scene& Scene() const { return m_Scene->Get(); }
    void RunFrames(int _Count = 1) const { m_Scene->RunFrames(_Count); }
    static double Now() { return engine::Time::GetTime(); }
    // Needs the FSMManager that SetUp puts into the scene.
    static void Announce(game::GamePhase _Phase) { game::FSMManager::Instance()->ChangePhase(_Phase); }

    // Declared first, so it is destroyed last: its folder and asset root outlive the scene and the
    // template references below.
    game_test::GameSceneKit m_Kit;
    std::unique_ptr<engine_test::TestScene> m_Scene;
    game::ProgressionView* m_Hud = nullptr;
    engine::Image* m_GrenadeMask = nullptr;
    engine::Image* m_BombMask = nullptr;
    engine::GameObject* m_BonusContainer = nullptr;
    engine::Image* m_BonusFill = nullptr;
    game::WeaponManager* m_Manager = nullptr;
    engine::AssetRef<game::ProjectileData> m_Bullet, m_Grenade, m_Bomb, m_Strike;
};
} // namespace weapon_test
