/*
 * Checks the pool that plays visual effects. Templates are written to files, a scene's FXManager
 * builds a ring of clones for each pack, and PlayFX then takes the next clone of the ring, stops
 * it, places it and plays it. A test effect writes its calls into a shared list, so the exact
 * order can be compared, while one test uses a real effect to watch its particles. Time is moved
 * on by running frames, which also switches clones off once their delay is over.
 */
#include "GameSceneKit.h"
#include "TestScene.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/FXManager.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// Shared by all clones and cleared in SetUp, together with the counter, so that each test sees its
// own calls with ids from 0.
std::vector<std::string> s_Calls;
int s_NextId = 0;

// Numbers its clones in creation order and records every Play and Stop as "Play 0", "Stop 2".
class RecordingFX : public game::FX
{
public:
    void Awake() override { m_Id = s_NextId++; }
    void Play() override
    {
        // Recorded before the base class runs, which still has to do its own part of playing. Stop
        // below records and does nothing more.
        s_Calls.push_back("Play " + std::to_string(m_Id));
        FX::Play();
    }
    void Stop() override { s_Calls.push_back("Stop " + std::to_string(m_Id)); }
    int m_Id = -1;
};
} // namespace

// Makes the class available to the template file under the name used in SetUp.
ENGINE_REGISTER_COMPONENT(RecordingFX, "RecordingFX")

namespace
{
// Exactly representable as a float and as a sum of frames, so "more than the delay" can be
// told from "equal to it".
const float c_SixtyFourFrames = 64.0f * engine::Time::c_FixedDeltaTime;

class FXManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        s_NextId = 0;
        // The position offset and the child are there so that tests can see whether a clone keeps
        // its template's placement and its whole subtree.
        m_Kit.WriteFile("templates/fx/Recording.json",
                        {{"name", "Puff"},
                         {"transform", {{"position", {0, 1, 0}}}},
                         {"components", {{{"type", "RecordingFX"}, {"m_Delay", c_SixtyFourFrames}}}},
                         {"children", {{{"name", "Drop"}}}}});
    }

    static json Pack(const std::string& _Key, int _MaxCount,
                     const std::string& _Template = "templates/fx/Recording.json")
    {
        return {{"m_Key", _Key}, {"m_Prefab", _Template}, {"m_MaxCount", _MaxCount}};
    }
    static json SceneOf(const json& _Packs)
    {
        return {{"objects", {{{"name", "FXManager"}, {"components", {{{"type", "FXManager"}, {"m_Packs", _Packs}}}}}}}};
    }
    // Lists the clones in child order, which is also the ring's order. A missing container gives
    // an empty list just as an empty ring does, so tests that care look for the container
    // themselves.
    static std::vector<engine::Transform*> ClonesOf(const engine_test::TestScene& _Scene, const std::string& _Key)
    {
        std::vector<engine::Transform*> clones;
        if (engine::GameObject* container = _Scene.Get().Find("FX_" + _Key))
            for (size_t i = 0; i < container->GetTransform().GetChildCount(); ++i)
                clones.push_back(container->GetTransform().GetChild(i));
        return clones;
    }

    game_test::GameSceneKit m_Kit;
};
} // namespace

TEST_F(FXManagerTest, EachPackBuildsARingOfSwitchedOffClonesUnderItsOwnContainer)
{
    engine_test::TestScene scene(SceneOf(json::array({Pack("SplashBlue", 3), Pack("Empty", 0)})));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();

    engine::GameObject* container = scene.Get().Find("FX_SplashBlue");
    ASSERT_NE(container, nullptr);
    // The container stands at the root of the scene, not under the manager.
    EXPECT_EQ(container->GetTransform().GetParent(), nullptr);
    const std::vector<engine::Transform*> clones = ClonesOf(scene, "SplashBlue");
    ASSERT_EQ(clones.size(), 3u);
    for (engine::Transform* clone : clones)
    {
        // Clones wait switched off until they are played.
        EXPECT_FALSE(clone->GetGameObject().IsActiveSelf());
        EXPECT_NE(clone->GetGameObject().GetComponent<RecordingFX>(), nullptr);
        // The template's own placement, now under the container.
        EXPECT_EQ(clone->GetLocalPosition(), glm::vec3(0, 1, 0));
    }
    // The path goes through a clone to its child, which shows that the subtree was copied too.
    EXPECT_NE(scene.Get().Find("FX_SplashBlue/Puff/Drop"), nullptr);
    // Building the rings must neither play nor stop an effect.
    EXPECT_TRUE(s_Calls.empty());

    // An empty ring and an unknown key play nothing.
    ASSERT_NE(scene.Get().Find("FX_Empty"), nullptr);
    EXPECT_TRUE(ClonesOf(scene, "Empty").empty());
    game::FXManager* manager = game::FXManager::Instance();
    ASSERT_NE(manager, nullptr);
    // A ring of no clones has no next index to go to, so this call must return before it picks
    // one.
    manager->PlayFX("Empty", glm::vec3(1.0f), glm::quat(1, 0, 0, 0));
    manager->PlayFX("NoSuchKey", glm::vec3(1.0f), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(FXManagerTest, PlayingMoreThanTheRingHoldsTakesOverTheOldestCloneInOrder)
{
    engine_test::TestScene scene(SceneOf(json::array({Pack("SplashBlue", 3)})));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(3);
    game::FXManager* manager = game::FXManager::Instance();
    ASSERT_NE(manager, nullptr);

    // Four places for three clones: the fourth play comes round to clone 0.
    const glm::vec3 places[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 5, 6}};
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    for (const glm::vec3& place : places)
        manager->PlayFX("SplashBlue", place, turn);

    // Each play is preceded by a stop, even for a clone that has not played yet, so taking over a
    // running one needs no special case.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Stop 0", "Play 0", "Stop 1", "Play 1", "Stop 2", "Play 2", "Stop 0",
                                                 "Play 0"}));
    const std::vector<engine::Transform*> clones = ClonesOf(scene, "SplashBlue");
    ASSERT_EQ(clones.size(), 3u);
    // Clone 0 has moved on to the fourth place; the other two stay where they were played.
    const glm::vec3 expected[] = {places[3], places[1], places[2]};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(clones[i]->GetGameObject().IsActiveSelf()) << i;
        // The world position is the place itself, so the template's offset of (0, 1, 0) is
        // replaced and not added.
        EXPECT_NEAR(glm::distance(clones[i]->GetPosition(), expected[i]), 0.0f, 1e-5f) << i;
        EXPECT_NEAR(std::abs(glm::dot(clones[i]->GetRotation(), turn)), 1.0f, 1e-5f) << i;
    }
    // Four plays leave the index at 4 modulo 3 = 1, so clone 1, now the oldest, would be next.
    EXPECT_EQ(manager->GetPack("SplashBlue")->m_CurrentIndex, 1);
}

TEST_F(FXManagerTest, ACloneStaysOnForItsDelayAndGoesOffTheFirstFrameAfter)
{
    engine_test::TestScene scene(SceneOf(json::array({Pack("Solo", 1)})));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // About ten seconds into the game, as a level well under way.
    scene.RunFrames(601);
    game::FXManager* manager = game::FXManager::Instance();
    engine::GameObject& clone = ClonesOf(scene, "Solo")[0]->GetGameObject();

    manager->PlayFX("Solo", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // Time stands still between frames, so this is the very time at which the effect was played.
    const double played = engine::Time::GetTime();
    // Replayed while on: stopped and restarted, so the delay counts from the second play.
    scene.RunFrames(40);
    manager->PlayFX("Solo", glm::vec3(2.0f), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Stop 0", "Play 0", "Stop 0", "Play 0"}));
    EXPECT_EQ(clone.GetComponent<RecordingFX>()->m_PlayTime, played + 40.0 * engine::Time::c_FixedDeltaTime);

    // Exactly the delay after the play: still on.
    scene.RunFrames(64);
    // Still on 64 frames after the second play, which is 104 after the first, and with no further
    // Stop recorded.
    EXPECT_TRUE(clone.IsActiveSelf());
    EXPECT_EQ(s_Calls.size(), 4u);
    // One frame more takes the time past the delay, so the clone is stopped and switched off.
    scene.RunFrames(1);
    EXPECT_FALSE(clone.IsActiveSelf());
    EXPECT_EQ(s_Calls.back(), "Stop 0");
}

TEST_F(FXManagerTest, PlayRestartsTheEffectsParticlesFromEmpty)
{
    // The particles can come from Play alone: nothing starts on awake, the rate is 0, and one
    // burst of 12 is set at time 0. A lifetime of 2 seconds keeps them alive through the few
    // frames run here.
    m_Kit.WriteFile("templates/fx/Burst.json", {{"name", "Burst"},
                                                {"components", {{{"type", "FX_Projectile"}, {"m_Delay", 0.5}}}},
                                                {"children",
                                                 {{{"name", "Drops"},
                                                   {"components",
                                                    {{{"type", "ParticleSystem"},
                                                      {"m_PlayOnAwake", false},
                                                      {"m_Looping", false},
                                                      {"m_Duration", 1.0},
                                                      {"m_RateOverTime", 0},
                                                      {"m_StartLifetime", {2, 2}},
                                                      {"m_Bursts", {{{"time", 0}, {"count", 12}}}}}}}}}}});
    engine_test::TestScene scene(SceneOf(json::array({Pack("Burst", 1, "templates/fx/Burst.json")})));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(2);
    game::FXManager* manager = game::FXManager::Instance();
    auto* drops = scene.Get().Find("FX_Burst/Burst/Drops")->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(drops, nullptr);

    manager->PlayFX("Burst", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    scene.RunFrames(5);
    EXPECT_EQ(drops->GetParticleCount(), 12u);
    // Taken over while its particles still live: the old ones go, one fresh burst comes.
    manager->PlayFX("Burst", glm::vec3(5.0f), glm::quat(1, 0, 0, 0));
    scene.RunFrames(1);
    // Old particles that were kept would make this 24.
    EXPECT_EQ(drops->GetParticleCount(), 12u);
    for (const engine::ParticleSystem::Particle& particle : drops->GetParticles())
        EXPECT_GT(particle.position.x, 4.0f);
}

TEST_F(FXManagerTest, BadPacksAreRefusedOrLeftOut)
{
    // A template without an effect on its root is refused when the file is read.
    m_Kit.WriteFile("templates/fx/Plain.json", {{"name", "Plain"}});
    engine_test::TestScene refused(SceneOf(json::array({Pack("Plain", 2, "templates/fx/Plain.json")})));
    // The whole scene fails to load, and the message names the field at fault.
    EXPECT_FALSE(refused.Loaded());
    EXPECT_NE(refused.Error().find("m_Prefab"), std::string::npos) << refused.Error();
    EXPECT_NE(refused.Error().find("has no FX component on its root"), std::string::npos) << refused.Error();

    // A field that a pack does not know is an error as well and is not skipped.
    json unknown = Pack("X", 1);
    unknown["m_Count"] = 2;
    EXPECT_FALSE(refused.Reload(SceneOf(json::array({unknown}))));

    // A second pack of a key is left out, logged; the first keeps the key.
    engine::LogCapture log;
    // Unlike the cases above, a repeated key does not stop the scene from loading. The same
    // TestScene also shows that it can load again after two refusals.
    EXPECT_TRUE(refused.Reload(SceneOf({Pack("Twice", 2), Pack("Twice", 5)})));
    EXPECT_TRUE(
        log.Contains("FXManager on FXManager: the key \"Twice\" has more than one pack; the later one is left out"));
    // Two clones are the first pack's count; 5 would mean that the later pack won, and 7 that they
    // were merged.
    EXPECT_EQ(ClonesOf(refused, "Twice").size(), 2u);
    EXPECT_EQ(game::FXManager::Instance()->GetPack("Twice")->m_Instances.size(), 2u);
}
