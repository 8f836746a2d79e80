/*
 * Runs an Xvfb server for a test and acts on a window in it as a second X client. The constructor
 * forks the server and learns its display number through a pipe; the destructor stops and reaps
 * it. WhenShown opens a connection of its own, polls for the window by title and then closes,
 * destroys or kills it. Failures are not thrown but left in m_Error, so a caller checks Name() or
 * the returned bool.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

namespace e2e
{
namespace
{
::Window FindViewable(Display* _Display, const std::string& _Title)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // Looks at direct children of the root alone. That is enough here, as no window manager is
    // started that would move the window into a frame.
    if (!XQueryTree(_Display, DefaultRootWindow(_Display), &root, &parent, &children, &count))
        return 0;
    ::Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(_Display, children[i], &name) && name)
        {
            // The title is not enough: a window can carry its name before it is mapped, and the
            // action is meant for one that is on screen.
            if (_Title == name && XGetWindowAttributes(_Display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}
} // namespace

VirtualDisplay::VirtualDisplay()
{
    int ready[2];
    if (::pipe(ready) != 0)
    {
        m_Error = "pipe failed";
        return;
    }
    // Xvfb writes the display number it took to the pipe once it accepts clients.
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    // These pointers lead into the strings of args, which must therefore stay unchanged until the
    // exec. The array ends in a null pointer, as execvp requires.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The child keeps the pipe's write end open across the exec, under the same number that was
    // passed to -displayfd.
    m_Server = ::fork();
    if (m_Server == 0)
    {
        ::close(ready[0]);
        // Its font and keyboard warnings stay out of the test's output.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(ready[1]);
    // Reads byte by byte up to the newline, so "99\n" becomes ":99". The parent has closed its
    // write end, so a server that exits early ends the loop at once instead of after the 20 second
    // wait.
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 20000) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(ready[0]);
    if (number.empty())
        m_Error = "Xvfb did not start (scripts/install-deps.sh installs it)";
    else
        m_Name = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    // Covers a failed pipe or fork as well. With m_Server at -1 the kill below would go to every
    // process the user may signal.
    if (m_Server <= 0)
        return;
    ::kill(m_Server, SIGTERM);
    int status = 0;
    ::waitpid(m_Server, &status, 0);
}

bool VirtualDisplay::WhenShown(const std::string& _Title, Action _Action, std::chrono::milliseconds _Timeout)
{
    Display* display = m_Name.empty() ? nullptr : XOpenDisplay(m_Name.c_str());
    if (!display)
    {
        m_Error = "cannot connect to the display " + m_Name;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    ::Window window = 0;
    while (!(window = FindViewable(display, _Title)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!window)
    {
        m_Error = "no window titled " + _Title + " was shown";
        XCloseDisplay(display);
        return false;
    }
    // Some frames in, so that the game is in its loop.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    switch (_Action)
    {
    case Action::CLOSE:
    {
        // A close request is a message the client may act on, not a forced end. With an empty
        // event mask the server delivers it to the client that created the window.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        break;
    }
    case Action::DESTROY:
        XDestroyWindow(display, window);
        break;
    case Action::KILL:
        XKillClient(display, window);
        break;
    }
    // Requests are buffered on this side; the sync sends them and waits until the server has
    // handled them before the connection goes.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
} // namespace e2e
