#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A level of 40 to 90 s is 2400 to 5400 frames: the cap only guards against a run that never
// ends, and a run that reaches it fails the test.
const std::string c_FrameCap = "12000";

struct AutoplayRun
{
    e2e::GameResult result;
    nlohmann::json report;
    std::vector<nlohmann::json> analytics;
    nlohmann::json prefs;
};

AutoplayRun Autoplay(const e2e::TempDir& _Dir, const std::string& _Seed, const std::vector<std::string>& _Extra = {})
{
    std::vector<std::string> args = {"--headless", "--autoplay", "--fixed-dt", "--seed", _Seed, "--frames", c_FrameCap,
                                     "--size", "360x640", "--data-dir", "data", "--report", "r.json"};
    args.insert(args.end(), _Extra.begin(), _Extra.end());
    AutoplayRun run;
    run.result = e2e::RunGame(args, _Dir.Path());
    run.report = nlohmann::json::parse(e2e::ReadFile(_Dir.Path() / "r.json"), nullptr, false);
    std::istringstream lines(e2e::ReadFile(_Dir.Path() / "data" / "analytics.jsonl"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            run.analytics.push_back(nlohmann::json::parse(line, nullptr, false));
    // No file at all means nothing was ever stored.
    run.prefs = nlohmann::json::parse(e2e::ReadFile(_Dir.Path() / "data" / "prefs.json"), nullptr, false);
    if (!run.prefs.is_object())
        run.prefs = nlohmann::json::object();
    return run;
}

// The first key _Key anywhere in _Json, or null.
const nlohmann::json* FindKey(const nlohmann::json& _Json, const std::string& _Key)
{
    if (_Json.is_object() && _Json.contains(_Key))
        return &_Json[_Key];
    if (_Json.is_structured())
        for (const auto& item : _Json)
            if (const nlohmann::json* found = FindKey(item, _Key))
                return found;
    return nullptr;
}

// The cover percentage of stored level 1, which plays the second template of the game scene.
double FirstLevelCover(const std::filesystem::path& _Assets)
{
    const nlohmann::json scene = nlohmann::json::parse(e2e::ReadFile(_Assets / "scenes" / "Game.json"));
    const nlohmann::json* levels = FindKey(scene, "m_Levels");
    if (!levels || levels->size() < 2)
        return -1.0;
    const nlohmann::json level = nlohmann::json::parse(e2e::ReadFile(_Assets / (*levels)[1].get<std::string>()));
    const nlohmann::json* cover = FindKey(level, "m_LevelCoverPercent");
    return cover ? cover->get<double>() : 50.0;
}

// The run ended by itself after a decided level, which the coverage decided, and the stored level
// and the analytics agree with the outcome.
void ExpectDecidedLevel(const AutoplayRun& _Run)
{
    ASSERT_TRUE(_Run.result.exited && _Run.result.status == 0) << _Run.result.err;
    ASSERT_TRUE(_Run.report.is_object());
    EXPECT_LT(_Run.report["frames"].get<int>(), std::stoi(c_FrameCap)) << "the bot ends the run itself";
    const nlohmann::json& outcome = _Run.report["outcome"];
    ASSERT_TRUE(outcome == "SUCCESS" || outcome == "FAILURE") << _Run.report.dump();
    const bool success = outcome == "SUCCESS";

    // Decided by the winner's rounded share reaching the level's cover percentage.
    const double cover = FirstLevelCover(std::filesystem::path(PA_SOURCE_DIR) / "assets");
    ASSERT_GT(cover, 0.0);
    const double winner = _Run.report["scores"][success ? "player" : "enemy"].get<double>();
    EXPECT_GE(std::nearbyint(winner * 100.0), std::ceil(cover)) << _Run.report["scores"].dump();
    EXPECT_GT(_Run.report["shots"]["player"].get<int>(), 0);
    EXPECT_GT(_Run.report["shots"]["enemy"].get<int>(), 0);

    // Menu, play, the end; the end screen is up for two seconds before the run ends.
    const nlohmann::json& phases = _Run.report["phases"];
    ASSERT_GE(phases.size(), 3u);
    EXPECT_EQ(phases[1]["new"], "GAME");
    EXPECT_EQ(phases.back()["new"], outcome);
    EXPECT_GE(_Run.report["frames"].get<int>() - phases.back()["frame"].get<int>(), 120);

    EXPECT_EQ(_Run.prefs.value("Level", 1), success ? 2 : 1) << _Run.prefs.dump();
    ASSERT_EQ(_Run.analytics.size(), 2u);
    EXPECT_EQ(_Run.analytics[0], (nlohmann::json{{"name", "Level_1"}, {"status", "START"}}));
    EXPECT_EQ(_Run.analytics[1], (nlohmann::json{{"name", "Level_1"}, {"status", success ? "COMPLETE" : "FAIL"}}));
}
} // namespace

TEST(AutoplayTest, ABotThatAimsWellWinsTheFirstLevelAndTheLevelIsRaised)
{
    e2e::TempDir dir;
    const AutoplayRun run = Autoplay(dir, "7");
    ExpectDecidedLevel(run);
    EXPECT_EQ(run.report["outcome"], "SUCCESS");
    const double seconds = (run.report["phases"].back()["frame"].get<int>() - run.report["phases"][1]["frame"].get<int>()) / 60.0;
    EXPECT_GE(seconds, 20.0) << "a level is a contest, not a few shots";
    // Bonuses drop during the round and the bot shoots at them as a player would.
    const nlohmann::json& collected = run.report["bonuses"]["collected"]["player"];
    int taken = 0;
    for (const auto& [kind, count] : collected.items())
        taken += count.get<int>();
    EXPECT_GE(taken, 1) << run.report["bonuses"].dump();
}

TEST(AutoplayTest, ALostLevelKeepsTheStoredLevel)
{
    // The same game with an enemy that fires ten times as often: the bot loses.
    e2e::TempDir dir;
    const std::filesystem::path assets = dir.Path() / "assets";
    std::filesystem::copy(std::filesystem::path(PA_SOURCE_DIR) / "assets", assets, std::filesystem::copy_options::recursive);
    nlohmann::json enemy = nlohmann::json::parse(e2e::ReadFile(assets / "templates" / "Enemy.json"));
    enemy["components"][0]["m_FireRate"] = enemy["components"][0]["m_FireRate"].get<double>() / 10.0;
    std::ofstream(assets / "templates" / "Enemy.json") << enemy.dump();

    const AutoplayRun run = Autoplay(dir, "7", {"--assets", assets.string()});
    ExpectDecidedLevel(run);
    EXPECT_EQ(run.report["outcome"], "FAILURE");
}

TEST(AutoplayTest, APlayerWhoDoesNothingLosesAndTheReportListsTheLevel)
{
    e2e::TempDir dir;
    const AutoplayRun run = Autoplay(dir, "5", {"--bot-skill", "0"});
    ASSERT_TRUE(run.result.exited && run.result.status == 0) << run.result.err;
    ASSERT_TRUE(run.report.is_object());
    EXPECT_EQ(run.report["outcome"], "FAILURE");
    EXPECT_EQ(run.report["shots"]["player"], 0);
    const nlohmann::json& levels = run.report["levels"];
    ASSERT_EQ(levels.size(), 1u) << run.report.dump();
    EXPECT_EQ(levels[0]["level"], 1);
    EXPECT_EQ(levels[0]["outcome"], "FAILURE");
    EXPECT_EQ(levels[0]["scores"]["player"], 0.0);
    EXPECT_GT(levels[0]["duration"].get<double>(), 20.0);
}

// The coverage the bots and the enemy aim by comes back from the GPU; with the fixed clock it
// comes on frames set by the frame count, so a rasteriser a few times slower (one thread against
// eight on llvmpipe) plays the same game to the same picture.
TEST(AutoplayTest, AFixedClockRunReplaysAlikeWhateverTheGpusPace)
{
    std::vector<std::string> pictures;
    std::vector<nlohmann::json> reports;
    for (const char* threads : {"1", "8"})
    {
        e2e::TempDir dir;
        const e2e::GameResult result =
            e2e::RunGame({"--headless", "--autoplay", "--fixed-dt", "--seed", "3", "--frames", "900", "--size",
                          "540x960", "--data-dir", "data", "--report", "r.json", "--screenshot", "s.png"},
                         dir.Path(), {{"LP_NUM_THREADS", threads}});
        ASSERT_TRUE(result.exited && result.status == 0) << result.err;
        pictures.push_back(e2e::ReadFile(dir.Path() / "s.png"));
        reports.push_back(nlohmann::json::parse(e2e::ReadFile(dir.Path() / "r.json"), nullptr, false));
        ASSERT_TRUE(reports.back().is_object());
    }
    ASSERT_FALSE(pictures[0].empty());
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the last frames differ";
    for (const char* key : {"scores", "shots", "bonuses", "phases"})
        EXPECT_EQ(reports[0][key], reports[1][key]) << key;
}
