/*
 * Starts SDL video, makes a small hidden window and creates the engine's context on it, stopping
 * at the first failure.
 */
#include "tools/HeadlessGL.h"

#include "engine/render/GLContext.h"

#include <SDL.h>

#include <cstdlib>

namespace tools
{
bool HeadlessGL::Open(std::string& _Error)
{
    // The final 0 keeps a driver already set; SDL reads this when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        _Error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // SDL applies these when it creates the window.
    engine::GLContext::RequestAttributes();
    SDL_Window* window = SDL_CreateWindow("paint-arena-tool", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
    {
        _Error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    return engine::GLContext::Create(window, _Error);
}

} // namespace tools
