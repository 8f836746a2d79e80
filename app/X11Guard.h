#pragma once

struct SDL_Window;

namespace app
{
// Keeps the X window system's failures from ending the process. Xlib's default handlers print
// and call exit() when another client destroys the window (a destroy request, xkill) or the
// display connection is lost; exit() then ran the static destructors under a live scene and
// crashed, and no report was written. Watched, the window reads as lost and the run ends the
// usual way, with its report. Does nothing unless SDL shows the window through X11.
class X11Guard
{
public:
    static void Watch(SDL_Window* _Window);
    // Logs _Why once, marks the screen lost (nothing is drawn or presented any more), then asks
    // the run to end.
    static void MarkLost(const char* _Why);
};
} // namespace app
