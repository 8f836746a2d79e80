/*
 * Tests how a level is chosen and built, how coverage is scored during play, and how a level ends,
 * along with the stored level and settings. A typical test writes level files, loads a scene, runs
 * one frame for the menu, enters the GAME phase, sets the coverage shares by hand and runs another
 * frame to have them scored. The stored level has to be set before the scene is loaded, since
 * loading picks the level. Coverage, preferences and the phase event are shared beyond a single
 * scene, so tests set or clear what they depend on.
 */
#include "GameSceneKit.h"

#include "engine/core/LogCapture.h"
#include "engine/core/Prefs.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/MainCamera.h"
#include "game/core/FSMManager.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/SaveManager.h"
#include "game/enemy/Enemy.h"
#include "game/painting/PaintTarget.h"
#include "game/weapons/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using game::GameManager;
using game::GamePhase;
using game_test::GameSceneKit;

namespace
{
// Supplies three level templates and records the new phase of each announcement in m_Announced.
class GameManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No cover percentage is given here. The figures used with these levels rest on 50, for
        // example a share of 0.30 filling a bar to 0.6.
        for (const char* name : {"A", "B", "C"})
            m_Kit.WriteLevel({.name = name, .dist = 12.0f, .duration = 30.0f, .shootRadius = 4.0f});
        // Subscribed before a scene exists, so the menu announcement is recorded too. Tests that
        // compare the list clear it first.
        m_Token = game::FSMManager::onGamePhaseChanged.Subscribe(
            [this](GamePhase, GamePhase _New) { m_Announced.push_back(_New); });
    }
    // The event is static and outlives the fixture. A subscription left behind would call a lambda
    // whose this is gone.
    void TearDown() override { game::FSMManager::onGamePhaseChanged.Unsubscribe(m_Token); }

    // Loads the scene and runs its first frame (the menu is announced).
    void Load(engine_test::TestScene& _Scene)
    {
        ASSERT_TRUE(_Scene.Loaded()) << _Scene.Error();
        _Scene.RunFrames(1);
    }
    static void Play() { game::FSMManager::Instance()->ChangePhase(GamePhase::GAME); }
    // Writes the shared scores directly, the player's share first and the enemy's second, so that
    // no painting is needed to reach an exact share.
    static void SetShares(float _Player, float _Enemy) { Velvik::PaintTarget::s_Scores = {_Player, _Enemy, 0, 0}; }
    static float Bar(const engine_test::TestScene& _Scene, const std::string& _Name)
    {
        return _Scene.Get().Find("HUD/" + _Name)->GetComponent<engine::Image>()->GetFillAmount();
    }

    GameSceneKit m_Kit;
    std::vector<GamePhase> m_Announced;
    engine::EventToken m_Token = 0;
};
} // namespace

// The index is the level modulo the number of templates, so level 1 takes the second one and level
// 5 of 5 wraps to the first. For level -1 of 3 the result must be 2, where the plain C++ remainder
// would be -1 and lie outside the list.
TEST(GameManagerRules, LevelIndexCyclesFromTheSecondTemplate)
{
    struct Case
    {
        int level, count, index;
    } cases[] = {{1, 5, 1}, {4, 5, 4}, {5, 5, 0}, {6, 5, 1}, {3, 3, 0}, {1, 1, 0}, {7, 1, 0}, {-1, 3, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::LevelIndex(c.level, c.count), c.index) << c.level << " of " << c.count;
}

// Halves go to the even neighbour: 49.5 becomes 50, but 48.5 becomes 48 and 62.5 becomes 62.
// Rounding halves up would give 49 and 63 there, and could end a level one step too early.
TEST(GameManagerRules, SharesRoundToWholePercentsWithHalvesToEven)
{
    struct Case
    {
        float share;
        int percent;
    } cases[] = {{0.495f, 50}, {0.4949f, 49}, {0.485f, 48}, {0.375f, 38}, {0.625f, 62}, {0.125f, 12},
                 {0.0f, 0}, {1.0f, 100}, {0.3f, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::RoundedPercent(c.share), c.percent) << c.share;
}

// One number decides both things: its remainder picks the template and an even level inverts the
// direction. Level 4 with three templates gives index 1, so B, inverted. With nothing stored,
// level 1 is played, which is B again but not inverted.
TEST_F(GameManagerTest, StoredLevelChoosesTheTemplateAndTheDirection)
{
    struct Case
    {
        std::optional<int> stored;
        std::vector<std::string> levels;
        std::string played;
        bool inverted;
    } cases[] = {{std::nullopt, {"A", "B", "C"}, "B", false},
                 {2, {"A", "B", "C"}, "C", true},
                 {3, {"A", "B", "C"}, "A", false},
                 {4, {"A", "B", "C"}, "B", true},
                 {std::nullopt, {"C"}, "C", false},
                 // A damaged store reads as the first level.
                 {-4, {"A", "B", "C"}, "B", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "no stored level");
        // The stored level outlives the scene of the previous case, so the case without one has to
        // remove it explicitly.
        if (c.stored)
            GameSceneKit::StoreLevel(*c.stored);
        else
            GameSceneKit::ClearStoredLevel();
        // Loaded only after the store is set. No frame is run here, so the checks below also show
        // that the level is built during loading.
        engine_test::TestScene scene(m_Kit.Scene({.levels = c.levels}));
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        GameManager* manager = GameManager::Instance();
        ASSERT_NE(manager->GetLevel(), nullptr);
        // The clone is a root under the template's exact name.
        EXPECT_EQ(manager->GetLevel()->GetGameObject().GetName(), c.played);
        EXPECT_EQ(scene.Get().Find(c.played), &manager->GetLevel()->GetGameObject());
        EXPECT_EQ(manager->GetInvertedDirection(), c.inverted);
        ASSERT_NE(manager->GetPlayer(), nullptr);
        EXPECT_EQ(manager->GetPlayer()->GetTransform().GetPosition(), glm::vec3(0.0f));
    }
}

TEST_F(GameManagerTest, TheLevelHandsItsSettingsToTheCameraAndTheEnemy)
{
    // The distance, lap time and radius all differ from each other and from those of A, B and C,
    // so a mixed-up setting would be noticed.
    m_Kit.WriteLevel({.name = "Far", .dist = 17.0f, .duration = 45.0f, .shootRadius = 6.5f});
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"Far"}}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::GameObject* center = scene.Get().Find("Far/Center");
    ASSERT_NE(center, nullptr);
    const game::MainCamera& camera = *game::MainCamera::Instance();
    EXPECT_EQ(camera.GetCenter(), center);
    EXPECT_FLOAT_EQ(camera.GetDist(), 17.0f);
    EXPECT_FLOAT_EQ(camera.GetDuration(), 45.0f);
    const game::Enemy& enemy = *game::Enemy::Instance();
    // The enemy keeps the centre's transform, while the camera hands out the object itself.
    EXPECT_EQ(enemy.m_Center.Get(), &center->GetTransform());
    EXPECT_FLOAT_EQ(enemy.m_Dist, 17.0f);
    EXPECT_FLOAT_EQ(enemy.m_Duration, 45.0f);
    EXPECT_FLOAT_EQ(enemy.m_ShootRadius, 6.5f);
}

TEST_F(GameManagerTest, BuildingALevelResetsTheCoverage)
{
    // Set before loading, as if left over from an earlier level. Without the reset, the 0.7 would
    // already be past a target of 50 percent when play begins.
    SetShares(0.7f, 0.2f);
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"A"}}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    EXPECT_EQ(Velvik::PaintTarget::s_Scores, glm::vec4(0.0f));
}

TEST_F(GameManagerTest, BarsShowProgressTowardTheCoverPercentage)
{
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"A"}}));
    Load(scene);
    Play();
    struct Case
    {
        // A bar shows the share divided by the target share: 0.30 / 0.50 fills 0.6 and 0.45 / 0.50
        // fills 0.9. All shares stay under the target, so the level keeps running through all
        // three cases.
        float player, enemy, playerBar, enemyBar;
    } cases[] = {{0.30f, 0.10f, 0.6f, 0.2f}, {0.0f, 0.45f, 0.0f, 0.9f}, {0.45f, 0.0f, 0.9f, 0.0f}};
    for (const Case& c : cases)
    {
        SetShares(c.player, c.enemy);
        scene.RunFrames(1);
        EXPECT_NEAR(Bar(scene, "PlayerBar"), c.playerBar, 1e-5f) << c.player;
        EXPECT_NEAR(Bar(scene, "EnemyBar"), c.enemyBar, 1e-5f) << c.enemy;
    }
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::GAME);
}

TEST_F(GameManagerTest, TheHudShowsEachShareAsTheEndTestRoundsItAndTheTargetShare)
{
    // A target with a half shows that the label names the first whole percentage that ends the
    // level, not just a rounded-down target.
    m_Kit.WriteLevel({.name = "Odd", .coverPercent = 47.5f});
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"Odd"}}));
    Load(scene);
    Play();
    auto label = [&](const std::string& _Name)
    { return scene.Get().Find("HUD/" + _Name)->GetComponent<engine::Text>()->GetText(); };
    struct Case
    {
        // 0.125 is 12.5 percent and shows as 12, and 0.465 is 46.5 and shows as 46, both by
        // rounding halves to even. As 46 is below 47.5, play goes on after the last case.
        float player, enemy;
        const char* playerText;
        const char* enemyText;
    } cases[] = {{0.0f, 0.0f, "0%", "0%"}, {0.372f, 0.125f, "37%", "12%"}, {0.465f, 0.0049f, "46%", "0%"}};
    for (const Case& c : cases)
    {
        SetShares(c.player, c.enemy);
        scene.RunFrames(1);
        EXPECT_EQ(label("PlayerPercent"), c.playerText) << c.player;
        EXPECT_EQ(label("EnemyPercent"), c.enemyText) << c.enemy;
        // 47.5 is first reached by a rounded 48.
        EXPECT_EQ(label("TargetPercent"), "48%");
    }
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::GAME);
}

TEST_F(GameManagerTest, ARoundedShareThatReachesThePercentageEndsTheLevelInThatFrame)
{
    struct Case
    {
        // The rounded share is what counts against 50: 0.495 rounds to 50 and ends the level,
        // while 0.4949 gives 49 and 0.485 gives 48, so both play on.
        float player, enemy;
        std::vector<GamePhase> ends;
        int storedAfter;
    } cases[] = {{0.495f, 0.0f, {GamePhase::SUCCESS}, 4},
                 {0.4949f, 0.0f, {}, 3},
                 {0.0f, 0.495f, {GamePhase::FAILURE}, 3},
                 {0.2f, 0.485f, {}, 3},
                 // Both in one frame: the success raises the stored level, then the failure is
                 // announced and the level ends in it.
                 {0.5f, 0.6f, {GamePhase::SUCCESS, GamePhase::FAILURE}, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.player) + " / " + std::to_string(c.enemy));
        // Stored again for each case, because a success raises the value to 4 and would shift the
        // cases after it.
        GameSceneKit::StoreLevel(3);
        engine_test::TestScene scene(m_Kit.Scene({.levels = {"A"}}));
        Load(scene);
        Play();
        // Removes the menu and GAME announcements, leaving just what the scored frame adds.
        m_Announced.clear();
        SetShares(c.player, c.enemy);
        scene.RunFrames(1);
        EXPECT_EQ(m_Announced, c.ends);
        // With no end expected, the phase must still be the one that Play set.
        const GamePhase last = c.ends.empty() ? GamePhase::GAME : c.ends.back();
        EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), last);
        EXPECT_EQ(GameManager::Instance()->m_IsPlaying, c.ends.empty());
        EXPECT_EQ(engine::Prefs::GetInt("Level"), c.storedAfter);
    }
}

TEST_F(GameManagerTest, CoverageIsScoredOnlyDuringPlay)
{
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"A"}}));
    Load(scene);
    GameManager& manager = *GameManager::Instance();
    EXPECT_FALSE(manager.m_ScoreCoroutine);
    Play();
    // A copy of the handle, so the same routine can be asked about later, whatever the manager
    // does with its own member.
    const engine::RoutineHandle scoring = manager.m_ScoreCoroutine;
    EXPECT_TRUE(engine::RoutineScheduler::IsRunning(scoring));
    scene.RunFrames(3);
    EXPECT_TRUE(engine::RoutineScheduler::IsRunning(scoring));
    // The routine must stop within the announcement itself, as no frame runs before the check.
    game::FSMManager::Instance()->ChangePhase(GamePhase::FAILURE);
    EXPECT_FALSE(engine::RoutineScheduler::IsRunning(scoring));
    EXPECT_FALSE(manager.m_IsPlaying);
}

TEST_F(GameManagerTest, ARepeatedGameAnnouncementLeavesOneScoreRoutine)
{
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"A"}}));
    Load(scene);
    GameManager& manager = *GameManager::Instance();
    Play();
    const engine::RoutineHandle first = manager.m_ScoreCoroutine;
    // Other routines may be running as well, so the test compares the total before and after the
    // second announcement instead of expecting a count of one.
    const size_t running = engine::RoutineScheduler::RunningCount();
    Play();
    const engine::RoutineHandle second = manager.m_ScoreCoroutine;
    // If the first routine went on, coverage would be scored twice a frame, and the manager's
    // single handle would no longer reach it to stop it.
    EXPECT_FALSE(engine::RoutineScheduler::IsRunning(first));
    EXPECT_TRUE(engine::RoutineScheduler::IsRunning(second));
    EXPECT_EQ(engine::RoutineScheduler::RunningCount(), running);
    game::FSMManager::Instance()->ChangePhase(GamePhase::FAILURE);
    EXPECT_FALSE(engine::RoutineScheduler::IsRunning(second));
}

TEST_F(GameManagerTest, NothingIsDecidedOutsidePlay)
{
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"A"}}));
    Load(scene);
    // In the menu.
    SetShares(0.9f, 0.9f);
    // Clears the menu announcement. Shares of 0.9 on both sides would end a level under play, so
    // silence over three frames shows that the menu scores nothing.
    m_Announced.clear();
    scene.RunFrames(3);
    EXPECT_TRUE(m_Announced.empty());

    // After a decision, however the shares move.
    Play();
    SetShares(0.6f, 0.1f);
    scene.RunFrames(1);
    m_Announced.clear();
    // The enemy is now far above the target. Were scoring still active, a failure would follow the
    // success.
    SetShares(0.1f, 0.9f);
    scene.RunFrames(5);
    EXPECT_TRUE(m_Announced.empty());
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::SUCCESS);
}

TEST_F(GameManagerTest, ACoverPercentageOtherThanFiftyIsUsed)
{
    m_Kit.WriteLevel({.name = "Hard", .coverPercent = 70.0f});
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"Hard"}}));
    Load(scene);
    Play();
    // 60 percent would win at a target of 50 but not at 70. The enemy's bar also follows the
    // level's own target: 0.35 / 0.70 is 0.5.
    SetShares(0.6f, 0.35f);
    scene.RunFrames(1);
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::GAME);
    EXPECT_NEAR(Bar(scene, "EnemyBar"), 0.5f, 1e-5f);
    SetShares(0.7f, 0.35f);
    scene.RunFrames(1);
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::SUCCESS);
}

TEST_F(GameManagerTest, AnEmptyLevelListIsReportedAndPlaysNothing)
{
    // Created before the scene so that messages written during loading are caught as well.
    engine::LogCapture log;
    engine_test::TestScene scene(m_Kit.Scene({.levels = {}}));
    Load(scene);
    EXPECT_EQ(GameManager::Instance()->GetLevel(), nullptr);
    EXPECT_TRUE(log.Contains("GameManager GameManager: m_Levels is empty; no level is built"));
    // The phase still changes to GAME without a level, but a share of 0.9 must not decide
    // anything, because there is no target to compare it with.
    Play();
    SetShares(0.9f, 0.0f);
    scene.RunFrames(2);
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::GAME);
}

TEST_F(GameManagerTest, ALevelWithoutALapTimeOrACoverPercentageFallsBackAndSaysSo)
{
    // Both values are unusable in their own way: a lap time of zero cannot be divided by, and any
    // share would reach a negative percentage.
    m_Kit.WriteLevel({.name = "Broken", .duration = 0.0f, .coverPercent = -5.0f});
    engine::LogCapture log;
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"Broken"}}));
    Load(scene);
    EXPECT_TRUE(log.Contains("Level Broken: m_CameraDuration must be positive; using 20"));
    EXPECT_TRUE(log.Contains("Level Broken: m_LevelCoverPercent must be positive; using 50"));
    EXPECT_FLOAT_EQ(game::MainCamera::Instance()->GetDuration(), 20.0f);
    EXPECT_FLOAT_EQ(game::Enemy::Instance()->m_Duration, 20.0f);
    // A zero percentage would end every level on its first frame.
    Play();
    // 10 percent each stays below the fallback of 50, so the level must still be running after two
    // frames.
    SetShares(0.1f, 0.1f);
    scene.RunFrames(2);
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::GAME);
    // A lap time of zero reaching the camera's angle could turn the position into infinity or NaN.
    EXPECT_TRUE(std::isfinite(game::MainCamera::Instance()->GetTransform().GetPosition().x));
}

TEST(SaveManagerTest, StoredLevelDefaultsToOneAndRisesByOne)
{
    GameSceneKit kit;
    engine_test::TestScene scene(nlohmann::json{
        {"objects", {{{"name", "Save"}, {"components", {{{"type", "SaveManager"}}}}}}}});
    game::SaveManager& save = *game::SaveManager::Instance();
    EXPECT_EQ(save.GetLevel(), 1);
    GameSceneKit::StoreLevel(4);
    save.LevelUp();
    save.LevelUp();
    EXPECT_EQ(save.GetLevel(), 6);
    EXPECT_EQ(engine::Prefs::GetInt("Level"), 6);
    // Zero is read as level 1, and LevelUp counts from that reading: the store goes to 2, not from
    // 0 to 1.
    GameSceneKit::StoreLevel(0);
    EXPECT_EQ(save.GetLevel(), 1);
    save.LevelUp();
    EXPECT_EQ(engine::Prefs::GetInt("Level"), 2);
}

TEST(SaveManagerTest, SoundAndMusicSettingsRoundTripAndAnOldFileKeepsItsLevel)
{
    GameSceneKit kit;
    // A file written before the settings existed: its level stays, both settings read as on.
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before Reload reads it.
        std::ofstream(engine::Prefs::FilePath()) << "{\"Level\": 4}\n";
    }
    engine::Prefs::Reload();
    engine_test::TestScene scene(nlohmann::json{
        {"objects", {{{"name", "Save"}, {"components", {{{"type", "SaveManager"}}}}}}}});
    game::SaveManager& save = *game::SaveManager::Instance();
    EXPECT_EQ(save.GetLevel(), 4);
    EXPECT_TRUE(save.IsSoundOn());
    EXPECT_TRUE(save.IsMusicOn());

    struct Case
    {
        bool sound;
        bool music;
    };
    // The two mixed cases would reveal settings that share a key or are swapped. The last case
    // turns both back on after both were off, so an on value has to be saved too, not just assumed
    // as the default.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}})
    {
        save.SetSoundOn(c.sound);
        save.SetMusicOn(c.music);
        // Read back from the file, as the next launch would.
        engine::Prefs::Reload();
        EXPECT_EQ(save.IsSoundOn(), c.sound);
        EXPECT_EQ(save.IsMusicOn(), c.music);
        // Saving the settings must leave the level in the same file untouched.
        EXPECT_EQ(save.GetLevel(), 4);
    }
}
