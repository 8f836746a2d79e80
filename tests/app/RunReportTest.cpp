/*
 * Checks the frame-time summary and the JSON report of a run. The report is fed mostly by events,
 * so each test creates it before the scene loads, phase changes or bonus events it should see. The
 * fixture gives every test an empty preferences folder, a fixed clock and two tiny scenes, so
 * levels, frame numbers and durations come out the same each time. Tests then set the level
 * preference, the coverage scores and the phase by hand, and compare the output of ToJson.
 */
#include "app/FrameStats.h"
#include "app/RunReport.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/UserData.h"
#include "engine/loop/MainLoop.h"
#include "game/bonuses/Bonus.h"
#include "game/bonuses/BonusManager.h"
#include "game/core/FSMManager.h"
#include "game/painting/PaintTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

// The short samples are out of order, so the figures are right only if the values are ranked
// first.
TEST(FrameStatsTest, MedianNearestRankP99AndMax)
{
    struct Case
    {
        std::vector<double> ms;
        double median, p99, max;
    };
    // Holds 1 to 100, so each value equals its rank and the expected figures can be read as ranks.
    std::vector<double> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1.0);
    std::vector<double> twoHundred(200);
    std::iota(twoHundred.begin(), twoHundred.end(), 1.0);
    // The p99 is the value at rank ceil(0.99 * n): the 99th of 100, the 198th of 200, and the last
    // of 3 or 4. An even count takes the mean of the two middle values as its median, (2 + 3) / 2
    // = 2.5 for four frames. No frames give zeros, not a division by zero.
    const std::vector<Case> cases = {
        {{}, 0.0, 0.0, 0.0},
        {{7.0}, 7.0, 7.0, 7.0},
        {{4.0, 1.0, 3.0}, 3.0, 4.0, 4.0},
        {{4.0, 1.0, 3.0, 2.0}, 2.5, 4.0, 4.0},
        {hundred, 50.5, 99.0, 100.0},
        {twoHundred, 100.5, 198.0, 200.0},
    };
    for (const Case& c : cases)
    {
        const app::FrameStats stats = app::FrameStats::Of(c.ms);
        EXPECT_DOUBLE_EQ(stats.median, c.median) << c.ms.size() << " frames";
        EXPECT_DOUBLE_EQ(stats.p99, c.p99) << c.ms.size() << " frames";
        EXPECT_DOUBLE_EQ(stats.max, c.max) << c.ms.size() << " frames";
    }
}

namespace
{
// "Launch" loads "Game" at once from its description; "Game" holds the phase machine.
class RunReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pa-report-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // The folder is set before the reload, so the preferences are read from the new empty
        // folder and no level saved elsewhere leaks in.
        engine::UserData::SetFolder(m_Folder);
        engine::Prefs::Reload();
        engine::Time::Reset();
        // With the fixed clock, time advances by a set step per frame, which lets the tests state
        // durations as frame counts.
        engine::Time::SetFixedClock(true);
        engine::SceneManager::SetBuildList({"Launch", "Game"});
        engine::SceneManager::SetLoader([](engine::Scene& _Scene, std::string& _Error) {
            // nlohmann reads a braced list of string-keyed pairs as an object and other lists as
            // arrays; the extra braces make "objects" and "components" arrays with one object
            // each.
            const nlohmann::json game = {
                {"objects", {{{"name", "FSMManager"}, {"components", {{{"type", "FSMManager"}}}}}}}};
            // Spelled out as array(), because empty braces would not give an empty array.
            const nlohmann::json launch = {{"objects", nlohmann::json::array()}};
            return engine::ObjectBuilder::LoadScene(_Scene, _Scene.GetName() == "Game" ? game : launch,
                                                    _Scene.GetName(), _Error);
        });
    }
    // The engine state is static and outlives the test. The loop is shut down first, while the
    // loader and the folder still exist.
    void TearDown() override
    {
        engine::MainLoop::Shutdown();
        engine::SceneManager::SetLoader({});
        std::filesystem::remove_all(m_Folder);
    }

    static void RunFrames(int _Count)
    {
        for (int i = 0; i < _Count; ++i)
            engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(RunReportTest, KeepsTheLevelOfTheFirstGameLoadAndEveryPhaseWithItsFrame)
{
    engine::Prefs::SetInt("Level", 4);
    app::RunReport report;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Launch"));
    EXPECT_EQ(report.GetLevel(), 1) << "the level is read when the game scene loads, not before";
    // This only requests the load; the frame run next carries it out.
    engine::SceneManager::LoadScene("Game");
    RunFrames(1);
    // Frame times reach the report only through AddFrame, so the three entries here set "frames"
    // and "frame_ms", whereas RunFrames adds nothing to them.
    for (int i = 0; i < 3; ++i)
        report.AddFrame(1.0);
    // The phase machine starts in the frame after the load.
    RunFrames(2);
    game::FSMManager::Instance()->ChangePhase(game::GamePhase::GAME);

    // The preference changes before the reload, so a report that read it again would show 5.
    engine::Prefs::SetInt("Level", 5);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
    EXPECT_EQ(report.GetLevel(), 4) << "a reload keeps the level of the first load";

    // Going through text and back checks what a reader of the written report would get.
    const nlohmann::json json = nlohmann::json::parse(report.ToJson().dump());
    EXPECT_EQ(json["frames"], 3);
    EXPECT_EQ(json["level"], 4);
    // The load takes frame 0, the phase machine announces the menu in frame 1, and GAME is set
    // after frame 2 has run. The reload adds no entry, because no frame runs after it to start the
    // new machine.
    EXPECT_EQ(json["phases"], nlohmann::json::parse(R"([{"frame": 1, "old": "MAIN_MENU", "new": "MAIN_MENU"},
                                                         {"frame": 2, "old": "MAIN_MENU", "new": "GAME"}])"));
    EXPECT_TRUE(json["outcome"].is_null());
    EXPECT_EQ(json["scores"], nlohmann::json::parse(R"({"player": 0.0, "enemy": 0.0})"));
    EXPECT_EQ(json["shots"], nlohmann::json::parse(R"({"player": 0, "enemy": 0})"));
    EXPECT_EQ(json["frame_ms"], nlohmann::json::parse(R"({"median": 1.0, "p99": 1.0, "max": 1.0})"));
}

TEST_F(RunReportTest, StopsListeningWhenDestroyed)
{
    // Compared with a starting count, not with zero, so other subscribers do not disturb the test.
    const size_t before = game::FSMManager::onGamePhaseChanged.SubscriberCount();
    {
        app::RunReport report;
        EXPECT_EQ(game::FSMManager::onGamePhaseChanged.SubscriberCount(), before + 1);
    }
    EXPECT_EQ(game::FSMManager::onGamePhaseChanged.SubscriberCount(), before);
    // A handler left behind for scene loads would run here on a destroyed report.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
}

TEST_F(RunReportTest, TheOutcomeIsTheLastDecisionWithTheCoverageOfThatMoment)
{
    app::RunReport report;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
    RunFrames(1);
    Velvik::PaintTarget::s_Scores = {0.3f, 0.2f, 0.0f, 0.0f};
    // The scores are floats widened to double, so the expected text carries the digits of 0.3f and
    // 0.2f, not 0.3 and 0.2.
    EXPECT_EQ(nlohmann::json::parse(report.ToJson().dump())["scores"],
              nlohmann::json::parse(R"({"player": 0.30000001192092896, "enemy": 0.20000000298023224})"))
        << "without a decision, the coverage of the last frame";

    // Two decisions follow each other with different coverage, and the later one must win. The
    // scores are then cleared and the menu entered, which is no decision, so neither may alter the
    // outcome or its scores.
    game::FSMManager& fsm = *game::FSMManager::Instance();
    fsm.ChangePhase(game::GamePhase::GAME);
    Velvik::PaintTarget::s_Scores = {0.5f, 0.5f, 0.0f, 0.0f};
    fsm.ChangePhase(game::GamePhase::SUCCESS);
    Velvik::PaintTarget::s_Scores = {0.5f, 0.25f, 0.0f, 0.0f};
    fsm.ChangePhase(game::GamePhase::FAILURE);
    Velvik::PaintTarget::s_Scores = {0.0f, 0.0f, 0.0f, 0.0f};
    fsm.ChangePhase(game::GamePhase::MAIN_MENU);

    const nlohmann::json json = nlohmann::json::parse(report.ToJson().dump());
    EXPECT_EQ(json["outcome"], "FAILURE");
    EXPECT_EQ(json["scores"], nlohmann::json::parse(R"({"player": 0.5, "enemy": 0.25})"));
}

TEST_F(RunReportTest, ListsEachLevelPlayedToItsEndWithDurationSharesAndPaintByWeapon)
{
    app::RunReport report;
    game::FSMManager* fsm = nullptr;
    // Plays one level from load to outcome. An ASSERT inside the lambda leaves only the lambda,
    // not the test.
    auto playLevel = [&](int _Level, int _Frames, game::GamePhase _Outcome, float _Player, float _Enemy)
    {
        engine::Prefs::SetInt("Level", _Level);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
        RunFrames(1);
        fsm = game::FSMManager::Instance();
        fsm->ChangePhase(game::GamePhase::GAME);
        // The frames are split around the repeated GAME: with 60 of them, a clock restarted
        // halfway would report 0.5 seconds instead of 1. The second half is taken by subtraction,
        // so an odd count loses no frame.
        RunFrames(_Frames / 2);
        fsm->ChangePhase(game::GamePhase::GAME); // a repeated announcement keeps the clock
        RunFrames(_Frames - _Frames / 2);
        Velvik::PaintTarget::s_Scores = {_Player, _Enemy, 0.0f, 0.0f};
        fsm->ChangePhase(_Outcome);
    };
    using Source = game::PaintTally::Source;
    playLevel(2, 60, game::GamePhase::SUCCESS, 0.5f, 0.25f);
    // Paint laid before the next level's GAME, and the enemy's, do not count for it.
    game::PaintTally::Add(Source::BOMB, 0, 100.0);
    game::PaintTally::Add(Source::BULLET, 1, 100.0);
    // Level 3 is played out by hand because its paint has to be added between GAME and the
    // outcome.
    engine::Prefs::SetInt("Level", 3);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
    RunFrames(1);
    game::FSMManager::Instance()->ChangePhase(game::GamePhase::GAME);
    // Shares are parts of the player's total: 3 / (3 + 1) = 0.75 for bullets and 0.25 for
    // grenades. Had the 100 of bomb paint counted, bombs would dominate.
    game::PaintTally::Add(Source::BULLET, 0, 3.0);
    game::PaintTally::Add(Source::GRENADE, 0, 1.0);
    RunFrames(29);
    Velvik::PaintTarget::s_Scores = {0.25f, 0.5f, 0.0f, 0.0f};
    game::FSMManager::Instance()->ChangePhase(game::GamePhase::FAILURE);
    // A level left without an outcome is not listed.
    engine::Prefs::SetInt("Level", 3);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
    RunFrames(1);
    game::FSMManager::Instance()->ChangePhase(game::GamePhase::GAME);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));

    const nlohmann::json levels = nlohmann::json::parse(report.ToJson().dump())["levels"];
    ASSERT_EQ(levels.size(), 2u) << levels;
    EXPECT_EQ(levels[0]["level"], 2);
    EXPECT_EQ(levels[0]["outcome"], "SUCCESS");
    EXPECT_NEAR(levels[0]["duration"].get<double>(), 1.0, 1e-5);
    EXPECT_EQ(levels[0]["scores"], nlohmann::json::parse(R"({"player": 0.5, "enemy": 0.25})"));
    // This also shows that the bomb paint added after this level's outcome was not credited to it.
    EXPECT_EQ(levels[0]["painted"],
              nlohmann::json::parse(R"({"bullet": 0.0, "grenade": 0.0, "bomb": 0.0, "bonus": 0.0})"))
        << "no paint laid: every share is zero";
    EXPECT_EQ(levels[1]["level"], 3);
    EXPECT_EQ(levels[1]["outcome"], "FAILURE");
    EXPECT_NEAR(levels[1]["duration"].get<double>(), 29.0 / 60.0, 1e-5);
    EXPECT_EQ(levels[1]["painted"],
              nlohmann::json::parse(R"({"bullet": 0.75, "grenade": 0.25, "bomb": 0.0, "bonus": 0.0})"));
}

TEST_F(RunReportTest, CountsBonusesByKindAndSideAndTheAirStrikes)
{
    // No scene is loaded: the events are static and are raised directly, with channel 0 for the
    // player and 1 for the enemy.
    app::RunReport report;
    using game::BonusType;
    for (BonusType type : {BonusType::BARIL, BonusType::AIRSTRIKE, BonusType::AIRSTRIKE, BonusType::FIRERATE})
        game::BonusManager::onBonusSpawned.Raise(type);
    game::Bonus::onBonusCollected.Raise(BonusType::AIRSTRIKE, 1);
    game::Bonus::onBonusCollected.Raise(BonusType::BARIL, 0);
    game::Bonus::onBonusCollected.Raise(BonusType::AIRSTRIKE, 0);
    // One strike of four bombs per side; strikes are counted by side, while "bombs" is a single
    // total, 2 * 4 = 8.
    for (int channel : {1, 0})
    {
        game::BonusManager::onAirStrikeStarted.Raise(channel);
        for (int bomb = 0; bomb < 4; ++bomb)
            game::BonusManager::onAirStrikeDropped.Raise(channel);
    }

    // Kinds that a side never collected must still be listed, with a zero.
    const nlohmann::json json = nlohmann::json::parse(report.ToJson().dump())["bonuses"];
    EXPECT_EQ(json, nlohmann::json::parse(R"({
        "spawned": {"BARIL": 1, "FIRERATE": 1, "AIRSTRIKE": 2},
        "collected": {"player": {"BARIL": 1, "FIRERATE": 0, "AIRSTRIKE": 1},
                      "enemy": {"BARIL": 0, "FIRERATE": 0, "AIRSTRIKE": 1}},
        "air_strikes": {"player": 1, "enemy": 1, "bombs": 8}})"));
}
