#pragma once

#include "app/CommandLine.h"

namespace app
{
// One run of the game: sets the engine up from the options, opens the window, loads the launch
// scene and drives the main loop until the frame limit or a window close. Returns the exit
// status: 0 after a clean run, 1 on a runtime error, reported in one line.
class GameRunner
{
public:
    static constexpr int c_ExitError = 1;

    explicit GameRunner(Options _Options) : m_Options(std::move(_Options)) {}

    int Run();

private:
    bool SetUpEngine(std::string& _Error);
    int Fail(const std::string& _Error);

    Options m_Options;
};
} // namespace app
