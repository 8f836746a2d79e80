#include "app/Window.h"

#include "app/X11Guard.h"

#include "engine/core/Screen.h"
#include "engine/render/GLContext.h"
#include "engine/render/Graphics.h"
#include "engine/render/SceneFences.h"

#include <SDL.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace app
{
Window::~Window() { Close(); }

namespace
{
// In sanitizer builds the GL driver is kept loaded to the end: unloaded, the memory it keeps
// until exit would be reported as leaked with no module name to suppress it by.
void KeepDriverLoadedForLeakCheck()
{
#if defined(__SANITIZE_ADDRESS__)
    void* egl = dlopen("libEGL_mesa.so.0", RTLD_LAZY | RTLD_NODELETE);
    void* symbol = egl ? dlsym(egl, "__egl_Main") : nullptr;
    Dl_info info{};
    if (!symbol || !dladdr(symbol, &info) || !info.dli_fname)
        return;
    // The software rasteriser sits in the driver folder beside the EGL library.
    std::string folder = info.dli_fname;
    folder.resize(folder.rfind('/') + 1);
    dlopen((folder + "dri/swrast_dri.so").c_str(), RTLD_LAZY | RTLD_NODELETE);
#endif
}
} // namespace

bool Window::Open(const Settings& _Settings, std::string& _Error)
{
    // The driver is chosen when SDL starts; unset, SDL would try Wayland and X11 first.
    if (_Settings.headless)
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* chosenDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string noDisplay = "no display to open a window on";
    const std::string useHeadless = "; run with --headless to play without one";
    if (!chosenDriver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    {
        _Error = noDisplay + " (neither DISPLAY nor WAYLAND_DISPLAY is set)" + useHeadless;
        return false;
    }
    KeepDriverLoadedForLeakCheck();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        _Error = _Settings.headless ? std::string("cannot start SDL's offscreen video driver: ") + SDL_GetError()
                                    : noDisplay + " (" + SDL_GetError() + ")" + useHeadless;
        return false;
    }
    m_SdlStarted = true;
    // When no display answers, SDL falls back to its offscreen driver on its own; a windowed run
    // takes that only when asked for it.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!_Settings.headless && (driver == "offscreen" || driver == "dummy") && (!chosenDriver || driver != chosenDriver))
    {
        _Error = noDisplay + " (SDL found none and fell back to its " + driver + " driver)" + useHeadless;
        return false;
    }

    engine::GLContext::RequestAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!_Settings.headless)
        flags |= SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    m_Window = SDL_CreateWindow("paint-arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _Settings.width,
                                _Settings.height, flags);
    if (!m_Window)
    {
        _Error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (!engine::GLContext::Create(m_Window, _Error))
        return false;
    X11Guard::Watch(m_Window);
    // Frames are paced by the main loop to the target frame rate, not by the display.
    SDL_GL_SetSwapInterval(0);
    m_DrawableWidth = _Settings.width;
    m_DrawableHeight = _Settings.height;
    engine::Screen::SetSize(m_DrawableWidth, m_DrawableHeight);
    return true;
}

void Window::BeginFrame()
{
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_Window, &width, &height);
    if (width > 0 && height > 0)
    {
        m_DrawableWidth = width;
        m_DrawableHeight = height;
    }
    engine::Screen::SetSize(m_DrawableWidth, m_DrawableHeight);
}

void Window::Present()
{
    if (engine::Screen::IsLost())
        return;
    SDL_GL_SwapWindow(m_Window);
    engine::SceneFences::EndFrame();
}

void Window::Close()
{
    // Mesa frees memory it does not own when a context is destroyed after its window was, and
    // SDL would ask a dead X connection to close the window: the process ends soon after, and
    // the system reclaims both.
    if (engine::Screen::IsLost())
        return;
    engine::GLContext::Destroy();
    if (m_Window)
        SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    if (m_SdlStarted)
        SDL_Quit();
    m_SdlStarted = false;
}
} // namespace app
