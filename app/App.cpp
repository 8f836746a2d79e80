/*
 * Turns the arguments into one of three outcomes: an error on stderr with the usage status, the
 * help text on stdout with 0, or the game's own status.
 */
#include "app/App.h"

#include "app/CommandLine.h"
#include "app/GameRunner.h"

#include <cstdio>

namespace app
{
int App::Main(const std::vector<std::string>& _Args)
{
    Options options;
    std::string error;
    if (!CommandLine::Parse(_Args, options, error))
    {
        std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
        return CommandLine::c_ExitUsage;
    }
    if (options.help)
    {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    return GameRunner(std::move(options)).Run();
}
} // namespace app
