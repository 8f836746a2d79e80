/*
 * Ends running games from outside and checks that each still exits with status 0 and a report of
 * the frames it played. One test acts on the window through a private X display, the other sends
 * termination signals to a headless run. Both hand the result to ExpectEndedWithReport, which
 * tells an early end from a run that reached its frame limit.
 */
#include "GameProcess.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace
{
// Every way a person or the system ends a run ends it as a clean run: status 0, the report
// written with the frames played so far.
void ExpectEndedWithReport(const e2e::GameResult& _Result, const e2e::TempDir& _Dir, int _FrameLimit,
                           const std::string& _Case)
{
    EXPECT_TRUE(_Result.exited && _Result.status == 0)
        << _Case << ": exited " << _Result.exited << " status " << _Result.status << " signal " << _Result.signal
        << "\nstderr:\n"
        << _Result.err;
    EXPECT_TRUE(_Result.ErrLinesStartingWith("error: ").empty()) << _Case << "\n" << _Result.err;
    // Parsed with exceptions off: text that is not JSON gives a discarded value, so the check
    // below fails with the case name and stderr instead of an exception.
    const nlohmann::json report = nlohmann::json::parse(e2e::ReadFile(_Dir.Path() / "r.json"), nullptr, false);
    ASSERT_TRUE(report.is_object()) << _Case << ": no report\n" << _Result.err;
    EXPECT_GE(report["frames"], 1) << _Case;
    EXPECT_LT(report["frames"], _FrameLimit) << _Case << ": the run went on to its frame limit";
}

TEST(WindowEndTest, TheWindowSystemClosingDestroyingOrKillingTheWindowEndsTheRunWithItsReport)
{
    struct Case
    {
        const char* name;
        e2e::VirtualDisplay::Action action;
        // The warning that tells what happened; none for the close button, an ordinary end.
        const char* warning;
    };
    const Case cases[] = {
        {"close button", e2e::VirtualDisplay::Action::CLOSE, nullptr},
        {"destroy request", e2e::VirtualDisplay::Action::DESTROY,
         "warning: the window was destroyed by the window system"},
        {"killed connection", e2e::VirtualDisplay::Action::KILL, "warning: the connection to the X display was lost"},
    };
    // One server serves the three cases in turn, so it has to survive the loss of the game's
    // connection in the last.
    e2e::VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Error();
    // The real clock paces frames at 60 a second: the limit is far off when the window goes.
    const int limit = 3000;
    for (const Case& c : cases)
    {
        e2e::TempDir dir;
        bool acted = false;
        // RunGame returns when the game has ended, so the window has to be dealt with from a
        // second thread meanwhile. At 60 frames a second the limit of 3000 lasts 50 seconds, which
        // leaves time for the window to appear and be acted on.
        std::thread windowSystem([&]
                                 { acted = display.WhenShown("paint-arena", c.action, std::chrono::seconds(120)); });
        const e2e::GameResult result =
            e2e::RunGame({"--size", "270x480", "--frames", std::to_string(limit), "--report", "r.json"}, dir.Path(),
                         {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}});
        // The join must come before acted and display.Error() are read, since the other thread
        // writes both.
        windowSystem.join();
        ASSERT_TRUE(acted) << c.name << ": " << display.Error() << "\n" << result.err;
        ExpectEndedWithReport(result, dir, limit, c.name);
        if (c.warning)
        {
            EXPECT_EQ(result.ErrLinesStartingWith(c.warning).size(), 1u) << c.name << "\n" << result.err;
        }
    }
}

TEST(WindowEndTest, TerminationSignalsEndTheRunWithItsReport)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        e2e::TempDir dir;
        // Out of reach before the signal at 1500 ms: a run would need more than 66000 frames a
        // second to get there.
        const int limit = 100000;
        const e2e::GameResult result =
            e2e::RunGame({"--headless", "--frames", std::to_string(limit), "--report", "r.json"}, dir.Path(), {},
                         std::chrono::milliseconds(1500), signal);
        const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        ExpectEndedWithReport(result, dir, limit, name);
        // The log line has to name the signal that was sent, so a handler that mixes up the two
        // fails.
        EXPECT_NE(result.err.find(name + " received; the run ends"), std::string::npos) << result.err;
    }
}
} // namespace
