#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app
{
// What the command line asks of a run.
struct Options
{
    bool help = false;
    bool headless = false;
    bool fixedDt = false;
    // Stop after this many frames; none means run until the window closes.
    std::optional<int64_t> frames;
    std::optional<uint32_t> seed;
    std::string dataDir;
    std::string assetsDir;
    // Window or offscreen size; none means the default of the mode.
    std::optional<int> width;
    std::optional<int> height;
    bool autoplay = false;
    std::optional<int> levels;
    // How well the bot plays, 0 (not at all) to 3 (the strongest); none means 3.
    std::optional<int> botSkill;
    std::string screenshot;
    std::string report;
    // No sound for this run (the stored settings stay as they are).
    bool mute = false;
    // Record the run's sound through SDL's disk driver into this WAV file.
    std::string recordAudio;
    // Start in this scene (a file under scenes/) instead of the launch scene.
    std::string scene;
    // Development aid: announce a game phase (GamePhase value) before the frame of that number.
    std::vector<std::pair<int64_t, int>> phaseAt;
    // Authoring aid: draw curve paths, waypoint chains and navigation links over the arena.
    bool debugPaths = false;
};

// Reads the flags of paint-arena; "--flag VALUE" and "--flag=VALUE" are both accepted.
class CommandLine
{
public:
    static constexpr int c_ExitUsage = 2;

    // False with a one-line _Error on an unknown flag, a missing or bad value, or a flag whose
    // feature this build does not have yet.
    static bool Parse(const std::vector<std::string>& _Args, Options& _Options, std::string& _Error);
    static std::vector<std::string> ToArgs(int _Argc, char** _Argv);
    static std::string Usage();
};
} // namespace app
