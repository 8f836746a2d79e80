#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

namespace e2e
{
// An X server of the test's own (Xvfb), so that the game's window goes through SDL's x11 driver
// and another client can close, destroy or kill it as a window system or a user would.
class VirtualDisplay
{
public:
    // What another client does to a window.
    enum class Action
    {
        CLOSE,   // the close button: the window manager's WM_DELETE_WINDOW message
        DESTROY, // XDestroyWindow, a destroy request of another client
        KILL,    // XKillClient (xkill): the server drops the window's connection
    };

    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the server is up; empty, with Error(), when it could not start.
    const std::string& Name() const { return m_Name; }
    const std::string& Error() const { return m_Error; }

    // Waits for a viewable top-level window titled _Title and does _Action to it; false with
    // Error() when no such window came within _Timeout.
    bool WhenShown(const std::string& _Title, Action _Action, std::chrono::milliseconds _Timeout);

private:
    pid_t m_Server = -1;
    std::string m_Name;
    std::string m_Error;
};
} // namespace e2e
