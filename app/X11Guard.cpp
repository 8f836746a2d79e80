#include "app/X11Guard.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <string>

namespace app
{
namespace
{
::Window s_XWindow = 0;
XErrorHandler s_PreviousHandler = nullptr;

// Called from inside Xlib: only flags are set, the run ends at the end of its frame.
int OnXError(Display* _Display, XErrorEvent* _Error)
{
    // Whatever is asked of a window that is gone fails against its id.
    if (s_XWindow != 0 && _Error->resourceid == s_XWindow)
    {
        X11Guard::MarkLost("the window was destroyed by the window system");
        return 0;
    }
    return s_PreviousHandler ? s_PreviousHandler(_Display, _Error) : 0;
}

int OnIOError(Display* /*_Display*/)
{
    X11Guard::MarkLost("the connection to the X display was lost");
    return 0;
}

// Returning from here rather than exiting leaves the display dead and the process running:
// Xlib does no more I/O on it.
void OnConnectionLost(Display* /*_Display*/, void* /*_UserData*/)
{
    X11Guard::MarkLost("the connection to the X display was lost");
}

// DestroyNotify reaches SDL as a window-system event: seen in the input step, the window is not
// presented again, so a destroy between frames ends the run without an X error.
int WatchEvents(void* /*_UserData*/, SDL_Event* _Event)
{
    if (_Event->type == SDL_SYSWMEVENT && _Event->syswm.msg && _Event->syswm.msg->subsystem == SDL_SYSWM_X11)
    {
        const XEvent& event = _Event->syswm.msg->msg.x11.event;
        if (event.type == DestroyNotify && event.xdestroywindow.window == s_XWindow)
            X11Guard::MarkLost("the window was destroyed by the window system");
    }
    return 1;
}
} // namespace

void X11Guard::MarkLost(const char* _Why)
{
    if (!engine::Screen::IsLost())
        engine::Log::Warning(std::string(_Why) + "; the run ends");
    engine::Screen::SetLost(true);
    engine::Input::RequestQuit();
}

void X11Guard::Watch(SDL_Window* _Window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!_Window || !SDL_GetWindowWMInfo(_Window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    s_XWindow = info.info.x11.window;
    // Installed over SDL's own, which hands every error on to Xlib's exiting default.
    if (!s_PreviousHandler)
        s_PreviousHandler = XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIOError);
    XSetIOErrorExitHandler(info.info.x11.display, OnConnectionLost, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(WatchEvents, nullptr);
}
} // namespace app
