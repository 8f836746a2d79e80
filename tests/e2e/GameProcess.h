#pragma once

#include "TempFolder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e
{
// How a run of the built game ended.
struct GameResult
{
    bool exited = false;   // ended by exit(), with status
    int status = -1;
    bool signaled = false; // ended by a signal
    int signal = 0;
    bool timedOut = false;
    std::string out;
    std::string err;

    // The lines of stderr that start with _Prefix ("error: ").
    std::vector<std::string> ErrLinesStartingWith(const std::string& _Prefix) const;
};

// Runs build/paint-arena (found through PA_BUILD_DIR) in _WorkDir with _Args. _Env changes the
// inherited environment: a value sets the variable, none removes it. HOME and XDG_DATA_HOME point
// into _WorkDir unless _Env says otherwise, so no run touches the real user data folder.
// With _TerminateAfter, the game is sent _Signal once that time has passed, as a system (SIGTERM)
// or a terminal (SIGINT) asking it to end would.
GameResult RunGame(const std::vector<std::string>& _Args, const std::filesystem::path& _WorkDir,
                   const std::map<std::string, std::optional<std::string>>& _Env = {},
                   std::optional<std::chrono::milliseconds> _TerminateAfter = std::nullopt, int _Signal = SIGTERM);

// A fresh folder of its own for one run of the game, removed when the object dies.
class TempDir : public engine_test::TempFolder
{
public:
    TempDir() : TempFolder("pa-e2e") {}
};

std::string ReadFile(const std::filesystem::path& _Path);
} // namespace e2e
