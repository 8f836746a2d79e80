#include "GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace
{
struct WindowCounts
{
    bool found = false;
    long opened = 0, freedInside = 0;
};

// The closing line of scripts/fencewiden.c.
WindowCounts ReadCounts(const std::string& _Err)
{
    WindowCounts counts;
    std::smatch m;
    if (std::regex_search(_Err, m, std::regex(R"(fencewiden: (\d+) windows opened, (\d+) blocks freed inside one)")))
    {
        counts.found = true;
        counts.opened = std::stol(m[1]);
        counts.freedInside = std::stol(m[2]);
    }
    return counts;
}

// Stored level 1 (moving scenery) with a bot that does nothing, at a small size on one
// rasteriser thread: the run the crash came back on, with every fence's signalling window held
// open for two milliseconds.
e2e::GameResult PlayWidened(const e2e::TempDir& _Dir, const char* _SceneFences, const char* _Abort)
{
    std::ofstream(_Dir.Path() / "prefs.json") << R"({"Level": 1})";
    const std::string preload = std::string(std::getenv("PA_BUILD_DIR")) + "/libfencewiden.so";
    return e2e::RunGame({"--headless", "--autoplay", "--fixed-dt", "--seed", "4", "--bot-skill", "0", "--levels", "1",
                         "--frames", "240", "--size", "144x256", "--data-dir", _Dir.Path().string()},
                        _Dir.Path(),
                        {{"LD_PRELOAD", preload},
                         {"LP_NUM_THREADS", "1"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"FENCEWIDEN_US", "2000"},
                         {"PA_SCENE_FENCES", _SceneFences},
                         {"FENCEWIDEN_ABORT", _Abort ? std::optional<std::string>(_Abort) : std::nullopt}});
}
} // namespace

// Without the kept syncs the driver frees fences under their signalling thread in such a run
// (which also shows that the widening reaches this driver); with them, never.
TEST(SceneFenceRaceTest, NoFenceIsFreedWhileARasteriserThreadStillSignalsIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the preloaded library replaces free, which the sanitizers own";
#endif
    ASSERT_TRUE(std::filesystem::exists(std::string(std::getenv("PA_BUILD_DIR")) + "/libfencewiden.so"));

    e2e::TempDir kept;
    const e2e::GameResult withSyncs = PlayWidened(kept, "1", nullptr);
    EXPECT_TRUE(withSyncs.exited && withSyncs.status == 0) << withSyncs.err;
    const WindowCounts on = ReadCounts(withSyncs.err);
    ASSERT_TRUE(on.found) << withSyncs.err;
    EXPECT_GT(on.opened, 100);
    EXPECT_EQ(on.freedInside, 0) << withSyncs.err;

    e2e::TempDir bare;
    // Ended at the first such block, before the heap it corrupts can hide the cause.
    const e2e::GameResult without = PlayWidened(bare, "0", "1");
    EXPECT_TRUE(without.signaled && without.signal == SIGABRT) << without.err;
    EXPECT_NE(without.err.find("was freed while thread"), std::string::npos) << without.err;
}
