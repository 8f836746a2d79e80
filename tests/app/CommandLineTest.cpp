/*
 * Checks how a list of arguments becomes app::Options, and how a bad list is turned down. Accepted
 * lines go through ParseOk, which expects success and hands back the filled options for the test
 * to inspect. Refused lines call Parse directly, because there the error text matters, and so does
 * the state the options are left in. No test starts the game: Parse works on plain strings.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The expectation does not stop the test, so after a refusal the caller's own checks still run on
// whatever the options hold, with the parser's message already printed.
app::Options ParseOk(const std::vector<std::string>& _Args)
{
    app::Options options;
    std::string error;
    EXPECT_TRUE(app::CommandLine::Parse(_Args, options, error)) << error;
    return options;
}
} // namespace

TEST(CommandLineTest, ReadsEveryFlagWithSpaceOrEqualsValues)
{
    // Both spellings are mixed on purpose, value as the next argument and value after an equals
    // sign. The seed is 2^32 - 1, the largest 32-bit value; the refusal table below holds the next
    // one up.
    const app::Options options = ParseOk(
        {"--headless", "--fixed-dt", "--frames", "120", "--seed=4294967295", "--data-dir", "d", "--assets=a", "--size",
         "720x1280", "--screenshot", "s.png", "--report=r.json", "--debug-paths", "--mute", "--record-audio=a.wav"});
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.fixedDt);
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.dataDir, "d");
    EXPECT_EQ(options.assetsDir, "a");
    EXPECT_EQ(options.width, 720);
    EXPECT_EQ(options.height, 1280);
    EXPECT_EQ(options.screenshot, "s.png");
    EXPECT_EQ(options.report, "r.json");
    EXPECT_TRUE(options.debugPaths);
    EXPECT_TRUE(options.mute);
    EXPECT_EQ(options.recordAudio, "a.wav");
    EXPECT_FALSE(options.help);
}

TEST(CommandLineTest, BotSkillGoesWithAutoplay)
{
    // 0 and 3 are the two ends of the accepted range; -1 and 4 are refused further down.
    EXPECT_EQ(ParseOk({"--autoplay", "--bot-skill", "0"}).botSkill, 0);
    EXPECT_EQ(ParseOk({"--autoplay", "--bot-skill=3"}).botSkill, 3);
    EXPECT_FALSE(ParseOk({"--autoplay"}).botSkill) << "none: the strongest bot";
}

TEST(CommandLineTest, NoFlagsMeansAWindowRunUntilClosed)
{
    const app::Options options = ParseOk({});
    EXPECT_FALSE(options.headless);
    EXPECT_FALSE(options.frames);
    EXPECT_FALSE(options.seed);
    EXPECT_FALSE(options.width);
    EXPECT_FALSE(options.debugPaths);
}

TEST(CommandLineTest, HelpWinsOverFlagsNotAvailableYet)
{
    // Help comes after another flag here, and the line must still parse.
    EXPECT_TRUE(ParseOk({"--autoplay", "--help"}).help);
    EXPECT_TRUE(ParseOk({"-h"}).help);
    EXPECT_NE(app::CommandLine::Usage().find("--report PATH"), std::string::npos);
}

TEST(CommandLineTest, RefusesBadFlagsWithOneLineNamingTheFault)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string expected;
    };
    // Several rows sit just past a limit: 4294967296 is 2^32, and twenty nines overflow even 64
    // bits. As WIDTHxHEIGHT, 0x100 means a width of 0. "--levels 0" also lacks --autoplay, yet the
    // bad value is the fault that must be named.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown flag --bogus"},
        {{"frames"}, "unexpected argument \"frames\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames: expected a positive number"},
        {{"--frames", "-3"}, "--frames: expected a positive number"},
        {{"--frames", "12x"}, "--frames: expected a positive number"},
        {{"--frames", "99999999999999999999"}, "--frames: expected a positive number"},
        {{"--seed", "-1"}, "--seed: expected an integer"},
        {{"--seed", "4294967296"}, "--seed: expected an integer"},
        {{"--size", "1080"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "1080x"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "0x100"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "100x100000"}, "--size: expected WIDTHxHEIGHT"},
        {{"--report="}, "--report: expected a path"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--debug-paths=on"}, "--debug-paths takes no value"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--record-audio"}, "--record-audio needs a value"},
        {{"--levels", "0"}, "--levels: expected a positive number"},
        {{"--levels", "3"}, "--levels needs --autoplay"},
        {{"--autoplay", "--bot-skill", "4"}, "--bot-skill: expected a skill from 0 to 3"},
        {{"--autoplay", "--bot-skill=-1"}, "--bot-skill: expected a skill from 0 to 3"},
        {{"--bot-skill", "2"}, "--bot-skill needs --autoplay"},
    };
    for (const Case& c : cases)
    {
        app::Options options;
        // The options already hold a value before the call, so a refusal that resets or overwrites
        // it shows.
        options.report = "untouched";
        std::string error;
        EXPECT_FALSE(app::CommandLine::Parse(c.args, options, error)) << c.args.front();
        // A substring match: the message may say more than the expected text, as long as it stays
        // on one line.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(options.report, "untouched") << "a refused command line must not half-fill the options";
    }
}

TEST(CommandLineTest, PhaseAtTakesFramePhasePairsByPhaseName)
{
    const app::Options options = ParseOk({"--phase-at", "30=GAME", "--phase-at=90=SUCCESS"});
    // The flag may be repeated, and its pairs add up in order. In "--phase-at=90=SUCCESS" the
    // first equals sign ends the flag and the second parts frame from phase. Phases are stored as
    // numbers, GAME as 1 and SUCCESS as 2.
    EXPECT_EQ(options.phaseAt, (std::vector<std::pair<int64_t, int>>{{30, 1}, {90, 2}}));
    // In turn: no phase, a frame that is no number, an unknown phase name, a negative frame.
    for (const char* bad : {"30", "x=GAME", "30=PLAY", "-1=GAME"})
    {
        app::Options ignored;
        std::string error;
        EXPECT_FALSE(app::CommandLine::Parse({"--phase-at", bad}, ignored, error)) << bad;
        EXPECT_NE(error.find("--phase-at: expected FRAME=PHASE"), std::string::npos) << error;
    }
}
