/*
 * Turns the argument list into an Options value or a one-line error. Parse walks the arguments
 * once, splits "--flag=VALUE", and hands the text of each value to the helpers above it, which
 * check syntax and range together. Flags that depend on each other are compared only after the
 * walk, so their order on the command line does not matter. The first problem found ends the
 * parse, and the caller's Options is written only on success.
 */
#include "app/CommandLine.h"

#include "game/core/GamePhase.h"

#include <charconv>
#include <limits>

namespace app
{
namespace
{
// The whole text must be a decimal integer within [_Min, _Max].
template <class T> bool ParseInteger(const std::string& _Text, T _Min, T _Max, T& _Out)
{
    int64_t value = 0;
    const char* end = _Text.data() + _Text.size();
    const auto [ptr, ec] = std::from_chars(_Text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12a" yields 12 and only the test
    // of ptr against end rejects it. Leading spaces and a plus sign fail as well. The bounds are
    // compared as int64_t, which holds the whole uint32_t range: 4294967296 is refused instead of
    // wrapping to 0.
    if (_Text.empty() || ec != std::errc() || ptr != end || value < static_cast<int64_t>(_Min) ||
        value > static_cast<int64_t>(_Max))
        return false;
    _Out = static_cast<T>(value);
    return true;
}

// "WxH", each side within [c_MinSide, c_MaxSide].
bool ParseSize(const std::string& _Text, int& _Width, int& _Height)
{
    constexpr int c_MinSide = 16;
    constexpr int c_MaxSide = 8192;
    const size_t x = _Text.find('x');
    if (x == std::string::npos)
        return false;
    // Splits at the first x: "540x960" gives "540" and "960", while "1x2x3" fails because "2x3" is
    // no integer. The width may already be written when the height fails, so callers should use
    // the results only on true.
    return ParseInteger(_Text.substr(0, x), c_MinSide, c_MaxSide, _Width) &&
           ParseInteger(_Text.substr(x + 1), c_MinSide, c_MaxSide, _Height);
}
// "FRAME=PHASE", the phase by its name (GAME, SUCCESS, ...).
bool ParsePhaseAt(const std::string& _Text, std::pair<int64_t, int>& _Out)
{
    const size_t eq = _Text.find('=');
    if (eq == std::string::npos ||
        !ParseInteger<int64_t>(_Text.substr(0, eq), 0, std::numeric_limits<int32_t>::max(), _Out.first))
        return false;
    // Names must match exactly, case included, so "120=GAME" is accepted and "120=game" is not.
    // The frame number is already stored in _Out when an unknown name makes this return false.
    for (const auto& [name, phase] : engine::EnumNames<game::GamePhase>::Get())
        if (name == _Text.substr(eq + 1))
        {
            _Out.second = static_cast<int>(phase);
            return true;
        }
    return false;
}
} // namespace

// Starts at index 1 to leave out the program name; with no arguments the result is empty.
std::vector<std::string> CommandLine::ToArgs(int _Argc, char** _Argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < _Argc; ++i)
        args.emplace_back(_Argv[i]);
    return args;
}

bool CommandLine::Parse(const std::vector<std::string>& _Args, Options& _Options, std::string& _Error)
{
    // Filled from the defaults and copied out at the end, so a failed parse leaves _Options as it
    // was. A flag given twice keeps its last value, except --phase-at, which collects them all.
    Options options;
    for (size_t i = 0; i < _Args.size(); ++i)
    {
        std::string flag = _Args[i];
        std::optional<std::string> inlineValue;
        // Only arguments that begin with two dashes are split, and only at the first equals sign,
        // so "--phase-at=120=GAME" leaves "120=GAME" as the value. "--frames=" gives a value that
        // is present but empty, which the range check then rejects.
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        // The value of a flag that takes one, from "=VALUE" or the next argument.
        std::string value;
        auto takeValue = [&]()
        {
            if (inlineValue)
            {
                value = *inlineValue;
                return true;
            }
            if (i + 1 >= _Args.size())
            {
                _Error = flag + " needs a value";
                return false;
            }
            // Advancing the loop's own index keeps the value from being read as a flag on the next
            // pass. The argument is taken as it stands, even when it begins with a dash.
            value = _Args[++i];
            return true;
        };
        // Reads value when called, so it must come after takeValue. It always returns false, which
        // lets a branch report and leave in one statement, as in: --frames: expected a positive
        // number of frames, got "0".
        auto bad = [&](const char* _Expected)
        {
            _Error = flag + ": expected " + _Expected + ", got \"" + value + "\"";
            return false;
        };
        // A new switch has to be listed here as well as in the chain below, or a value attached
        // with an equals sign would be dropped without an error.
        const bool isSwitch = flag == "--help" || flag == "-h" || flag == "--headless" || flag == "--fixed-dt" ||
                              flag == "--autoplay" || flag == "--debug-paths" || flag == "--mute";
        if (isSwitch && inlineValue)
        {
            _Error = flag + " takes no value";
            return false;
        }

        if (flag == "--help" || flag == "-h")
            options.help = true;
        else if (flag == "--headless")
            options.headless = true;
        else if (flag == "--fixed-dt")
            options.fixedDt = true;
        else if (flag == "--autoplay")
            options.autoplay = true;
        else if (flag == "--debug-paths")
            options.debugPaths = true;
        else if (flag == "--mute")
            options.mute = true;
        else if (flag == "--frames")
        {
            int64_t frames = 0;
            if (!takeValue())
                return false;
            if (!ParseInteger<int64_t>(value, 1, std::numeric_limits<int32_t>::max(), frames))
                return bad("a positive number of frames");
            options.frames = frames;
        }
        else if (flag == "--seed")
        {
            uint32_t seed = 0;
            if (!takeValue())
                return false;
            if (!ParseInteger<uint32_t>(value, 0, std::numeric_limits<uint32_t>::max(), seed))
                return bad("an integer from 0 to 4294967295");
            options.seed = seed;
        }
        else if (flag == "--levels")
        {
            int levels = 0;
            if (!takeValue())
                return false;
            if (!ParseInteger<int>(value, 1, 100000, levels))
                return bad("a positive number of levels");
            options.levels = levels;
        }
        else if (flag == "--bot-skill")
        {
            int skill = 0;
            if (!takeValue())
                return false;
            // The upper bound repeats AutoplayBot::c_MaxSkill as a literal, so the two have to
            // change together.
            if (!ParseInteger<int>(value, 0, 3, skill))
                return bad("a skill from 0 to 3");
            options.botSkill = skill;
        }
        else if (flag == "--size")
        {
            int width = 0, height = 0;
            if (!takeValue())
                return false;
            if (!ParseSize(value, width, height))
                return bad("WIDTHxHEIGHT with sides from 16 to 8192");
            options.width = width;
            options.height = height;
        }
        else if (flag == "--scene")
        {
            if (!takeValue())
                return false;
            // Without separators the name cannot point into another directory.
            if (value.empty() || value.find_first_of("/\\") != std::string::npos)
                return bad("the name of a scene file under scenes/, without .json");
            options.scene = value;
        }
        else if (flag == "--data-dir" || flag == "--assets" || flag == "--screenshot" || flag == "--report" ||
                 flag == "--record-audio")
        {
            if (!takeValue())
                return false;
            if (value.empty())
                return bad("a path");
            // The last arm takes whatever the others do not name, so a path flag added to the
            // condition above needs its own arm here, or its value would land in recordAudio.
            std::string& target = flag == "--data-dir"     ? options.dataDir
                                  : flag == "--assets"     ? options.assetsDir
                                  : flag == "--screenshot" ? options.screenshot
                                  : flag == "--report"     ? options.report
                                                           : options.recordAudio;
            target = value;
        }
        else if (flag == "--phase-at")
        {
            std::pair<int64_t, int> phaseAt;
            if (!takeValue())
                return false;
            if (!ParsePhaseAt(value, phaseAt))
                return bad("FRAME=PHASE with PHASE one of MAIN_MENU, GAME, SUCCESS, FAILURE");
            options.phaseAt.push_back(phaseAt);
        }
        else if (flag.rfind("-", 0) == 0)
        {
            _Error = "unknown flag " + flag + " (see --help)";
            return false;
        }
        else
        {
            _Error = "unexpected argument \"" + flag + "\" (see --help)";
            return false;
        }
    }

    // Asking for help skips the checks between flags, so "--help --levels 3" still shows the text.
    // A bad value or an unknown flag has already failed inside the loop, help or not.
    if (!options.help)
    {
        // Refused rather than ignored, so a script relying on it fails loudly.
        if (options.levels && !options.autoplay)
        {
            _Error = "--levels needs --autoplay";
            return false;
        }
        if (options.botSkill && !options.autoplay)
        {
            _Error = "--bot-skill needs --autoplay";
            return false;
        }
    }
    _Options = options;
    return true;
}

// The limits and defaults in this text are written by hand, so a change to a range in Parse needs
// one here too. It ends with a newline because App::Main prints it with fputs, which adds none.
std::string CommandLine::Usage()
{
    return "usage: paint-arena [flags]\n"
           "\n"
           "Plays paint-arena in a window.\n"
           "\n"
           "  --help             show this text\n"
           "  --headless         no window: SDL's offscreen driver (default size 1080x1920)\n"
           "  --fixed-dt         every frame lasts exactly 1/60 s, without waiting\n"
           "  --frames N         stop after N frames\n"
           "  --seed N           seed of the random numbers (0 to 4294967295)\n"
           "  --data-dir DIR     keep stored preferences and analytics in DIR\n"
           "  --assets DIR       read the assets from DIR\n"
           "  --size WxH         window or offscreen size in pixels (default 540x960 in a window)\n"
           "  --autoplay         let a bot play through the pointer; the run ends 2 s after the\n"
           "                     last end screen appears\n"
           "  --levels N         with --autoplay, play N levels in a row (default 1)\n"
           "  --bot-skill N      with --autoplay, how well the bot plays: 0 does nothing, 1 plays\n"
           "                     like a casual player (slow, random spots, forgets the specials\n"
           "                     half the time), 2 like a good one (aims at bare and red paint,\n"
           "                     uses the specials when ready), 3 the strongest (default)\n"
           "  --screenshot PATH  write a PNG of the last frame\n"
           "  --report PATH      write a JSON report of the run\n"
           "  --mute             no sound for this run (the stored sound settings stay)\n"
           "  --record-audio PATH record the run's sound into a WAV file (22050 Hz mono),\n"
           "                     through SDL's disk driver, in step with game time\n"
           "  --scene NAME       start in scenes/NAME.json instead of the launch scene\n"
           "  --phase-at F=PHASE development aid: announce PHASE (MAIN_MENU, GAME, SUCCESS,\n"
           "                     FAILURE) before frame F, to look at a screen; repeatable\n"
           "  --debug-paths      draw the curve paths, waypoint chains and navigation links as\n"
           "                     lines over the arena\n"
           "\n"
           "Exit status: 0 after a clean run, 1 on a runtime error (bad asset file, no display),\n"
           "2 on bad flags.\n";
}
} // namespace app
