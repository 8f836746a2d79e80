/*
 * Sets up SDL video and one GL context on the first call; later calls return at once. The
 * environment is prepared before SDL starts, because the driver is chosen at that point.
 */
#include "GLTestContext.h"

#include "engine/render/GLContext.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine_test
{
void GLTestContext::Ensure()
{
    static bool s_Ready = false;
    if (s_Ready)
        return;

    // Unset, SDL tries Wayland and X11 first.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("MESA_SHADER_CACHE_DIR"))
    {
        // A cache folder already set in the environment wins; otherwise it goes under
        // PA_BUILD_DIR, or the working directory when that is unset. Failing to create it is not
        // fatal.
        const char* build = std::getenv("PA_BUILD_DIR");
        const std::filesystem::path cache =
            std::filesystem::path(build ? build : std::filesystem::current_path().string()) / ".mesa-cache";
        std::error_code ignored;
        std::filesystem::create_directories(cache, ignored);
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "GLTestContext: SDL video: %s\n", SDL_GetError());
        std::abort();
    }
    // SDL applies GL attributes when a window is created, so they are requested before it.
    engine::GLContext::RequestAttributes();
    SDL_Window* window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
    {
        std::fprintf(stderr, "GLTestContext: window: %s\n", SDL_GetError());
        std::abort();
    }
    std::string error;
    if (!engine::GLContext::Create(window, error))
    {
        std::fprintf(stderr, "GLTestContext: %s\n", error.c_str());
        std::abort();
    }
    s_Ready = true;
}
} // namespace engine_test
