#pragma once

#include <string>

struct SDL_Window;

namespace app
{
// The SDL window and its OpenGL ES 3.0 context; with headless, SDL's offscreen driver gives the
// same context without a display. Its events (the close button among them) are read by
// engine::Input in the input step of each frame.
class Window
{
public:
    struct Settings
    {
        bool headless = false;
        int width = 540;
        int height = 960;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with a one-line _Error when there is no display (and not headless) or no context.
    bool Open(const Settings& _Settings, std::string& _Error);

    // Start of a frame: publishes the drawable size to engine::Screen. The render step clears
    // the window (see RenderPipeline).
    void BeginFrame();
    // Shows the frame drawn into the back buffer.
    void Present();

    int GetDrawableWidth() const { return m_DrawableWidth; }
    int GetDrawableHeight() const { return m_DrawableHeight; }

private:
    void Close();

    SDL_Window* m_Window = nullptr;
    bool m_SdlStarted = false;
    int m_DrawableWidth = 0;
    int m_DrawableHeight = 0;
};
} // namespace app
