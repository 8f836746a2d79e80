// paint-arena-tool: authoring commands for level files.
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/audio/GameSounds.h"
#include "tools/ComputeSurfaceCommand.h"
#include "tools/HeadlessGL.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const c_Usage = "usage: paint-arena-tool COMMAND [ARGS]\n"
                            "\n"
                            "Commands:\n"
                            "  compute-surface [--assets DIR] FILE...\n"
                            "      Fills m_ColorableSurface of every PaintTarget in the given scene or template files\n"
                            "      and writes each file back. Templates that scenes use are read from the assets\n"
                            "      folder (DIR, by default the source tree's assets/).\n"
                            "  write-sounds DIR\n"
                            "      Makes the game's sounds as the game does at start-up and writes each one to DIR\n"
                            "      as NAME.wav (variants as NAME-2.wav, ...), to listen to or analyse.\n"
                            "  help\n"
                            "      Shows this text.\n";

// Lets the caller choose: asked-for help goes to stdout with 0, a missing or unknown command to
// stderr with 2.
int Usage(FILE* _Stream, int _Status)
{
    std::fputs(c_Usage, _Stream);
    return _Status;
}

// Reads all arguments before opening a context, so a usage fault returns 2 without starting video.
// Status 1 means that the context or at least one file failed.
int ComputeSurface(std::vector<std::string> _Args)
{
    std::vector<std::string> files;
    for (size_t i = 0; i < _Args.size(); ++i)
    {
        if (_Args[i] == "--assets")
        {
            // As the last argument, --assets has no folder after it, and reading on would pass the
            // end of the list.
            if (i + 1 >= _Args.size())
            {
                std::fputs("compute-surface: --assets needs a folder\n", stderr);
                return 2;
            }
            // The increment also steps over the folder, so it is not taken for a file.
            engine::AssetDatabase::SetRoot(std::filesystem::absolute(_Args[++i]));
        }
        else if (_Args[i].rfind("--", 0) == 0)
        {
            // Searching back from position 0 matches only at the start, so a--b.json still counts
            // as a file name.
            std::fprintf(stderr, "compute-surface: unknown option %s\n", _Args[i].c_str());
            return 2;
        }
        else
            files.push_back(_Args[i]);
    }
    if (files.empty())
    {
        std::fputs("compute-surface: name at least one scene or template file\n", stderr);
        return 2;
    }
    std::string error;
    // Has to come before Run, which measures the targets with this context in place.
    if (!tools::HeadlessGL::Open(error))
    {
        std::fprintf(stderr, "compute-surface: %s\n", error.c_str());
        return 1;
    }
    // The context stays until the process ends: shaders and textures kept for the run are
    // released by static destructors, after main.
    return tools::ComputeSurfaceCommand::Run(files);
}
// Writes each variant of each clip in the library to its own file, and stops at the first one that
// fails; files written before it stay.
int WriteSounds(const std::vector<std::string>& _Args)
{
    if (_Args.size() != 1)
    {
        std::fputs("write-sounds: name one folder\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = _Args.front();
    std::error_code ec;
    // With an error code this does not throw, and a folder that already exists is no error.
    std::filesystem::create_directories(folder, ec);
    // The loop reads the clip library, so the sounds have to be made first.
    game::GameSounds::MakeAll();
    for (const std::string& name : engine::AudioClipLibrary::GetNames())
    {
        const auto& variants = engine::AudioClipLibrary::GetVariants(name);
        for (size_t v = 0; v < variants.size(); ++v)
        {
            // The first variant has no number and the rest count from 2: three variants of "Hit"
            // become Hit.wav, Hit-2.wav and Hit-3.wav.
            const std::string file = name + (v == 0 ? "" : "-" + std::to_string(v + 1)) + ".wav";
            std::string error;
            if (!engine::WavFile::Write(folder / file, variants[v]->GetSamples(), engine::AudioClip::c_SampleRate,
                                        error))
            {
                std::fprintf(stderr, "write-sounds: %s\n", error.c_str());
                return 1;
            }
        }
    }
    return 0;
}
} // namespace

// Takes the first argument as the command and passes the rest on; the command's result becomes the
// exit status.
int main(int _Argc, char** _Argv)
{
    // Set before any command runs, as is the in-memory switch below, so that both hold for
    // everything the command builds.
    engine::Log::SetQuiet(true);
    // Building a scene runs its creation steps; none may read or change a player's progress.
    engine::Prefs::SetInMemory(true);
    // Leaves out the program's own name.
    std::vector<std::string> args(_Argv + 1, _Argv + _Argc);
    if (args.empty())
        return Usage(stderr, 2);
    const std::string command = args.front();
    // From here on args holds only the command's own arguments, which is what lets WriteSounds
    // demand exactly one.
    args.erase(args.begin());
    if (command == "help" || command == "--help" || command == "-h")
        return Usage(stdout, 0);
    if (command == "compute-surface")
        return ComputeSurface(std::move(args));
    if (command == "write-sounds")
        return WriteSounds(args);
    std::fprintf(stderr, "paint-arena-tool: unknown command \"%s\"\n", command.c_str());
    return Usage(stderr, 2);
}
