#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

#include <SDL.h>

#include <string>

namespace engine
{
namespace
{
// Window points to drawable pixels: high-density displays have more pixels than points.
glm::vec2 PixelScale(Uint32 _WindowId)
{
    SDL_Window* window = SDL_GetWindowFromID(_WindowId);
    if (!window)
        return glm::vec2(1.0f);
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
        return glm::vec2(1.0f);
    return glm::vec2(static_cast<float>(pw) / static_cast<float>(w), static_cast<float>(ph) / static_cast<float>(h));
}

glm::vec2 FromWindowPoint(Uint32 _WindowId, int _X, int _Y)
{
    const glm::vec2 scale = PixelScale(_WindowId);
    // SDL counts rows from the top; our pixels count from the bottom.
    return {static_cast<float>(_X) * scale.x,
            static_cast<float>(Screen::GetHeight()) - 1.0f - static_cast<float>(_Y) * scale.y};
}

glm::vec2 FromTouch(float _X, float _Y)
{
    // Fingers come in fractions of the window.
    return {_X * static_cast<float>(Screen::GetWidth()), (1.0f - _Y) * static_cast<float>(Screen::GetHeight())};
}
} // namespace

void Input::InjectPointer(const PointerEvent& _Event)
{
    s_Queue.push_back(_Event);
}

void Input::Reset()
{
    s_Queue.clear();
    s_Position = glm::vec2(0.0f);
    s_Down = s_Held = s_Up = false;
    s_QuitRequested = false;
    s_Signal = 0;
    s_BackPending = s_BackDown = s_BackUsed = false;
    s_InBackground = false;
    s_FingerActive = false;
}

void Input::ReleasePointer()
{
    s_Queue.clear();
    s_FingerActive = false;
    s_Down = false;
    s_Up = s_Held;
    s_Held = false;
}

void Input::OnTerminationSignal(int _Signal)
{
    s_Signal = _Signal;
}

void Input::CatchTerminationSignals()
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnTerminationSignal;
        // A second signal ends a run that is stuck at once.
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void Input::BeginFrame()
{
    if (const int signal = s_Signal; signal != 0 && !s_QuitRequested)
    {
        Log::Info(std::string(signal == SIGTERM ? "SIGTERM" : "SIGINT") + " received; the run ends");
        s_QuitRequested = true;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            ReadSdlEvent(event);
    }
    s_BackDown = s_BackPending;
    s_BackPending = s_BackUsed = false;
    ApplyQueue();
}

void Input::ReadSdlEvent(const SDL_Event& _Event)
{
    switch (_Event.type)
    {
    case SDL_QUIT:
        s_QuitRequested = true;
        break;
    case SDL_KEYDOWN:
        // Held keys repeat; one press goes back one screen.
        if (!_Event.key.repeat && (_Event.key.keysym.sym == SDLK_ESCAPE || _Event.key.keysym.sym == SDLK_AC_BACK))
            s_BackPending = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        s_InBackground = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        s_InBackground = false;
        break;
    case SDL_WINDOWEVENT:
        if (_Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || _Event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            _Event.window.event == SDL_WINDOWEVENT_HIDDEN)
            s_InBackground = true;
        else if (_Event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || _Event.window.event == SDL_WINDOWEVENT_RESTORED)
            s_InBackground = false;
        // The close button or the window manager's close: SDL sends SDL_QUIT after it only for
        // the last window and only unless told not to, so the close itself ends the run.
        else if (_Event.window.event == SDL_WINDOWEVENT_CLOSE)
            s_QuitRequested = true;
        else if (_Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            int w = 0, h = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(_Event.window.windowID))
                SDL_GL_GetDrawableSize(window, &w, &h);
            if (w <= 0 || h <= 0)
            {
                w = _Event.window.data1;
                h = _Event.window.data2;
            }
            if (w > 0 && h > 0)
                Screen::SetSize(w, h);
        }
        break;
    // Mouse events that SDL makes up from touches are left out: the fingers are read themselves.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (_Event.button.which != SDL_TOUCH_MOUSEID && _Event.button.button == SDL_BUTTON_LEFT)
            s_Queue.push_back({_Event.type == SDL_MOUSEBUTTONDOWN ? PointerEventType::DOWN : PointerEventType::UP,
                               FromWindowPoint(_Event.button.windowID, _Event.button.x, _Event.button.y)});
        break;
    case SDL_MOUSEMOTION:
        if (_Event.motion.which != SDL_TOUCH_MOUSEID)
            s_Queue.push_back(
                {PointerEventType::MOVE, FromWindowPoint(_Event.motion.windowID, _Event.motion.x, _Event.motion.y)});
        break;
    case SDL_FINGERDOWN:
        // The first finger is the pointer until it lifts; other fingers are ignored.
        if (!s_FingerActive)
        {
            s_FingerActive = true;
            s_FingerId = static_cast<long long>(_Event.tfinger.fingerId);
            s_Queue.push_back({PointerEventType::DOWN, FromTouch(_Event.tfinger.x, _Event.tfinger.y)});
        }
        break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (s_FingerActive && static_cast<long long>(_Event.tfinger.fingerId) == s_FingerId)
        {
            const bool up = _Event.type == SDL_FINGERUP;
            s_Queue.push_back(
                {up ? PointerEventType::UP : PointerEventType::MOVE, FromTouch(_Event.tfinger.x, _Event.tfinger.y)});
            if (up)
                s_FingerActive = false;
        }
        break;
    default:
        break;
    }
}

void Input::ApplyQueue()
{
    // Last frame's transitions end here.
    s_Down = s_Up = false;
    while (!s_Queue.empty())
    {
        const PointerEvent event = s_Queue.front();
        // A second press waits for the next frame.
        if (event.type == PointerEventType::DOWN && !s_Held && (s_Down || s_Up))
            break;
        s_Queue.pop_front();
        s_Position = event.position;
        if (event.type == PointerEventType::DOWN && !s_Held)
        {
            s_Held = true;
            s_Down = true;
        }
        else if (event.type == PointerEventType::UP && s_Held)
        {
            s_Held = false;
            s_Up = true;
        }
    }
}
} // namespace engine
