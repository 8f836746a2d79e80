/*
 * Gets a benchmark an OpenGL context without a visible display: it settles the environment, starts
 * SDL video, then creates a hidden 64 by 64 window and a context on it.
 */
#include "BenchGLContext.h"

#include "engine/render/GLContext.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench
{
bool MakeGLContext(const char* _BenchName)
{
    // The last argument 0 keeps a driver that the caller's environment has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("MESA_SHADER_CACHE_DIR"))
    {
        const std::filesystem::path cache = std::filesystem::current_path() / ".mesa-cache";
        std::filesystem::create_directories(cache);
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // SDL applies GL attributes when it creates the window, so the request has to come first.
    engine::GLContext::RequestAttributes();
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    std::string error;
    if (!window || !engine::GLContext::Create(window, error))
    {
        std::fprintf(stderr, "%s: no GL context: %s %s\n", _BenchName, SDL_GetError(), error.c_str());
        return false;
    }
    return true;
}
} // namespace bench
