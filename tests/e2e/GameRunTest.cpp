/*
 * Runs the real game executable and judges it from outside, by exit status, output lines, report,
 * screenshot and stored files. Each test makes a temporary work folder, starts the game through
 * RunGame and then inspects the result. Tests that need broken assets copy the whole asset folder
 * first and spoil only the copy, so the source tree stays as it was. Between them they cover
 * normal runs, bad assets, stored preferences, flags, a missing display, frame pacing and a
 * request to end.
 */
#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
// A clean exit with status 0; prints the game's stderr when not.
void ExpectCleanExit(const e2e::GameResult& _Result)
{
    EXPECT_TRUE(_Result.exited && _Result.status == 0)
        << "exited " << _Result.exited << " status " << _Result.status << " signal " << _Result.signal
        << "\nstderr:\n" << _Result.err;
}

// Parsing without exceptions turns a missing or cut-off report into a discarded value, for which
// is_object() is false, so a test can fail with a message instead of a throw.
nlohmann::json ReadReport(const std::filesystem::path& _Path)
{
    return nlohmann::json::parse(e2e::ReadFile(_Path), nullptr, false);
}
} // namespace

TEST(GameRunTest, FixedClockRunReportsEveryFrameAndOpensWithTheMainMenuAnnouncement)
{
    e2e::TempDir dir;
    const e2e::GameResult result = e2e::RunGame({"--headless", "--fixed-dt", "--frames", "120", "--report", "r.json"},
                                                dir.Path());
    ExpectCleanExit(result);
    const nlohmann::json report = ReadReport(dir.Path() / "r.json");
    ASSERT_TRUE(report.is_object()) << e2e::ReadFile(dir.Path() / "r.json");
    EXPECT_EQ(report["frames"], 120);
    EXPECT_EQ(report["level"], 1);
    ASSERT_TRUE(report["phases"].is_array() && !report["phases"].empty()) << report.dump();
    // The first entry has the same phase on both sides: it announces the opening phase and is not
    // a change from another one.
    EXPECT_EQ(report["phases"][0]["old"], "MAIN_MENU");
    EXPECT_EQ(report["phases"][0]["new"], "MAIN_MENU");
    EXPECT_TRUE(report["phases"][0]["frame"].is_number_unsigned());
    // No level is decided in this run, so the outcome must be present as null and both sides must
    // still have zero scores and shots.
    EXPECT_TRUE(report["outcome"].is_null());
    EXPECT_EQ(report["scores"], nlohmann::json::parse(R"({"player": 0.0, "enemy": 0.0})"));
    EXPECT_EQ(report["shots"], nlohmann::json::parse(R"({"player": 0, "enemy": 0})"));
    for (const char* key : {"median", "p99", "max"})
        EXPECT_TRUE(report["frame_ms"][key].is_number() && report["frame_ms"][key] >= 0.0) << key;
    // The order of median, p99 and max holds at whatever speed the machine runs, so it can be
    // checked where exact times cannot.
    EXPECT_LE(report["frame_ms"]["median"], report["frame_ms"]["p99"]);
    EXPECT_LE(report["frame_ms"]["p99"], report["frame_ms"]["max"]);
}

TEST(GameRunTest, ABadSceneFileEndsTheRunWithOneErrorLineNamingIt)
{
    struct Case
    {
        const char* name;
        const char* scene;
        // Turns the copy of the scene file into a bad one.
        void (*spoil)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"cut in half", "Game",
         [](const std::filesystem::path& _File) {
             // Half of the file leaves its outer JSON object unclosed, so this case fails in
             // parsing.
             std::filesystem::resize_file(_File, std::filesystem::file_size(_File) / 2);
         }},
        {"unknown component", "Launch",
         [](const std::filesystem::path& _File) {
             // This text is well-formed JSON; only the component type is unknown, so the error has
             // to come from building the scene and still name the file.
             std::ofstream(_File) << R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})";
         }},
        {"empty scene list", "build", [](const std::filesystem::path& _File) { std::ofstream(_File) << R"({"scenes": []})"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir;
        const std::filesystem::path assets = dir.Path() / "assets";
        std::filesystem::copy(std::filesystem::path(PA_SOURCE_DIR) / "assets", assets,
                              std::filesystem::copy_options::recursive);
        // The third case spoils build.json, the scene list itself, not a scene.
        const std::filesystem::path file = assets / "scenes" / (std::string(c.scene) + ".json");
        c.spoil(file);

        const e2e::GameResult result =
            e2e::RunGame({"--headless", "--frames", "10", "--assets", assets.string()}, dir.Path());
        // A crash ends the child by a signal, and so does a timeout, so this tells both apart from
        // an orderly refusal.
        EXPECT_FALSE(result.signaled) << "signal " << result.signal << "\n" << result.err;
        EXPECT_FALSE(result.timedOut);
        EXPECT_TRUE(result.exited);
        EXPECT_NE(result.status, 0);
        const std::vector<std::string> errors = result.ErrLinesStartingWith("error: ");
        // Exactly one line is wanted: none would hide the cause, and several would mean that the
        // first failure set off others. The assertion also guards the errors[0] below.
        ASSERT_EQ(errors.size(), 1u) << result.err;
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    }
}

TEST(GameRunTest, TemplateCyclesAndLimitsEndTheRunWithTheirOneErrorLine)
{
    // Replaces the first match only. If the asset no longer holds the text, the test fails here,
    // so a case cannot pass on a file that was never spoiled.
    auto replace = [](const std::filesystem::path& _File, const std::string& _From, const std::string& _To) {
        std::string text = e2e::ReadFile(_File);
        const size_t at = text.find(_From);
        ASSERT_NE(at, std::string::npos) << _From << " not in " << _File;
        text.replace(at, _From.size(), _To);
        std::ofstream(_File, std::ios::binary) << text;
    };
    auto write = [](const std::filesystem::path& _File, const std::string& _Text) {
        std::ofstream(_File, std::ios::binary) << _Text;
    };
    struct Case
    {
        const char* name;
        // The lambdas below capture the two helpers, and a capturing lambda does not convert to a
        // plain function pointer like the one in the test above.
        std::function<void(const std::filesystem::path&)> spoil; // given the asset folder
        const char* expected;
    };
    // The number cases differ in where they break: 1e400 is valid JSON but beyond the largest
    // double, about 1.8e308, while 100000 is an ordinary number that only breaks the pool limit of
    // 256.
    const Case cases[] = {
        {"self-instancing template",
         [&](const std::filesystem::path& _A) {
             write(_A / "templates/Player.json", R"({"name": "P", "children": [{"template": "templates/Player.json"}]})");
         },
         "template templates/Player.json instances itself through templates/Player.json"},
        {"two-template cycle",
         [&](const std::filesystem::path& _A) {
             // Player instances Other and Other instances Player again, so the message must name
             // Other as the link that closes the cycle.
             write(_A / "templates/Player.json", R"({"name": "P", "children": [{"template": "templates/Other.json"}]})");
             write(_A / "templates/Other.json", R"({"name": "O", "children": [{"template": "templates/Player.json"}]})");
         },
         "template templates/Player.json instances itself through templates/Other.json"},
        {"number out of range",
         [&](const std::filesystem::path& _A) { replace(_A / "scenes/Game.json", "\"m_MaxCount\": 20", "\"m_MaxCount\": 1e400"); },
         "number out of range"},
        {"oversized pool",
         [&](const std::filesystem::path& _A) { replace(_A / "scenes/Game.json", "\"m_MaxCount\": 20", "\"m_MaxCount\": 100000"); },
         "/m_MaxCount: a pool of 100000 clones is above the limit of 256"},
        {"deep nesting",
         [&](const std::filesystem::path& _A) {
             std::string object = R"({"name": "leaf"})";
             // Wraps the leaf from the inside out. 200 rounds give 201 objects inside each other,
             // far beyond the 64 levels named in the expected message.
             for (int i = 0; i < 200; ++i)
                 object = R"({"name": "n", "children": [)" + object + "]}";
             write(_A / "scenes/Launch.json", R"({"objects": [)" + object + "]}");
         },
         "nesting deeper than 64 levels"},
        {"Preload in the game scene",
         [&](const std::filesystem::path& _A) {
             // Puts one more object at the front of the list; the trailing comma joins it to the
             // objects already there, so the scene stays well-formed.
             replace(_A / "scenes/Game.json", "\"objects\": [", R"("objects": [{"name": "Boot", "components": [{"type": "Preload"}]},)");
         },
         "would reload it in every frame"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir;
        const std::filesystem::path assets = dir.Path() / "assets";
        std::filesystem::copy(std::filesystem::path(PA_SOURCE_DIR) / "assets", assets,
                              std::filesystem::copy_options::recursive);
        c.spoil(assets);
        const e2e::GameResult result =
            e2e::RunGame({"--headless", "--frames", "10", "--assets", assets.string()}, dir.Path());
        EXPECT_FALSE(result.signaled) << "signal " << result.signal << "\n" << result.err;
        EXPECT_TRUE(result.exited);
        // Bad assets end the run with status 1, whereas the flag test below expects 2 for a bad
        // command line.
        EXPECT_EQ(result.status, 1);
        const std::vector<std::string> errors = result.ErrLinesStartingWith("error: ");
        ASSERT_EQ(errors.size(), 1u) << result.err;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

TEST(GameRunTest, StoredPreferencesGiveTheReportedLevelAndGarbageIsKeptAside)
{
    struct Case
    {
        const char* name;
        const char* prefs; // null: no file, and the data folder does not exist yet
        int level;
    };
    // Unreadable preferences and absent ones both have to fall back to level 1; only the readable
    // file gives another level.
    const Case cases[] = {
        {"garbage", "\x01not json {{", 1},
        {"stored level", R"({"Level": 4})", 4},
        {"no folder yet", nullptr, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir;
        // Two folders deep, so the case without a folder also requires the game to create the
        // missing parent.
        const std::filesystem::path data = dir.Path() / "data" / "nested";
        if (c.prefs)
        {
            std::filesystem::create_directories(data);
            std::ofstream(data / "prefs.json", std::ios::binary) << c.prefs;
        }
        const e2e::GameResult result = e2e::RunGame(
            {"--headless", "--fixed-dt", "--frames", "5", "--data-dir", data.string(), "--report", "r.json"},
            dir.Path());
        ExpectCleanExit(result);
        EXPECT_EQ(ReadReport(dir.Path() / "r.json")["level"], c.level);
        EXPECT_TRUE(std::filesystem::is_directory(data));
        // Only the garbage case gets in here: the stored level is 4, and the last case has no
        // file. Its bytes must survive unchanged under the new name.
        if (c.level == 1 && c.prefs)
        {
            EXPECT_EQ(e2e::ReadFile(data / "prefs.json.corrupt"), c.prefs);
        }
    }
}

TEST(GameRunTest, FlagsAreCheckedBeforeAnythingStarts)
{
    e2e::TempDir dir;
    const e2e::GameResult help = e2e::RunGame({"--help"}, dir.Path());
    ExpectCleanExit(help);
    // The entries include the value placeholders, so the help text must show which flags take a
    // value and not just their names.
    for (const char* flag : {"--headless", "--fixed-dt", "--frames N", "--seed N", "--data-dir DIR", "--assets DIR",
                             "--size WxH", "--autoplay", "--levels N", "--screenshot PATH", "--report PATH"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;

    struct Case
    {
        std::vector<std::string> args;
        int status;
    };
    // The first case has a value that is not a number and the second an unknown flag. The third
    // uses only known flags with numeric values and must be refused all the same.
    const Case cases[] = {
        {{"--headless", "--frames", "ten"}, 2},
        {{"--headless", "--wat"}, 2},
        {{"--headless", "--levels", "2", "--frames", "10"}, 2},
    };
    for (const Case& c : cases)
    {
        const e2e::GameResult result = e2e::RunGame(c.args, dir.Path());
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, c.status) << result.err;
        // One newline in all of stderr means a single finished line, with no log output from a
        // game that had already begun to start.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

// Removing the display variables makes this hold on a desktop as well. SDL_VIDEODRIVER goes too,
// since an inherited value could choose a driver that needs no display.
TEST(GameRunTest, WithoutADisplayAWindowedRunSaysSoInOneLine)
{
    e2e::TempDir dir;
    const e2e::GameResult result = e2e::RunGame(
        {"--frames", "1"}, dir.Path(), {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 1) << result.err;
    const std::vector<std::string> errors = result.ErrLinesStartingWith("error: ");
    ASSERT_EQ(errors.size(), 1u) << result.err;
    // The message has to point to the flag that lets the game run without a display.
    EXPECT_NE(errors[0].find("--headless"), std::string::npos) << errors[0];
}

TEST(GameRunTest, ScreenshotIsAPngOfTheRequestedSize)
{
    e2e::TempDir dir;
    // The shots folder does not exist beforehand, so the game has to create it, and the relative
    // path resolves against the work folder. Unequal sides would expose a swapped width and
    // height.
    const e2e::GameResult result = e2e::RunGame(
        {"--headless", "--fixed-dt", "--frames", "3", "--size", "64x128", "--screenshot", "shots/last.png"}, dir.Path());
    ExpectCleanExit(result);
    int width = 0, height = 0, channels = 0;
    // stbi_info reads the image header only, so this checks format and size and says nothing about
    // the picture.
    ASSERT_TRUE(stbi_info((dir.Path() / "shots" / "last.png").c_str(), &width, &height, &channels));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 128);
}

TEST(GameRunTest, TheRealClockPacesFramesToTheTargetRate)
{
    e2e::TempDir dir;
    // The measured span also covers process start and loading, which can only lengthen it.
    const auto start = std::chrono::steady_clock::now();
    const e2e::GameResult result = e2e::RunGame({"--headless", "--frames", "31", "--size", "64x64"}, dir.Path());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ExpectCleanExit(result);
    // 30 waits of at least 1/60 s each; only the lower bound is a property of the game.
    EXPECT_GE(seconds, 0.5);
}

TEST(GameRunTest, AskedToEndTheGameFinishesTheFrameAndWritesItsReport)
{
    e2e::TempDir dir;
    // Without a frame count the run has no end of its own, so the default SIGTERM after two
    // seconds must end it. A game that did not handle the signal would be reported as signaled and
    // fail the clean exit check.
    const e2e::GameResult result = e2e::RunGame({"--headless", "--size", "64x64", "--report", "r.json"}, dir.Path(),
                                                {}, std::chrono::milliseconds(2000));
    ExpectCleanExit(result);
    // The exact count depends on the machine, but more than zero shows that frames were running
    // and that the report was still written after the signal.
    EXPECT_GT(ReadReport(dir.Path() / "r.json")["frames"], 0);
}
