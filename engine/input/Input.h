#pragma once

#include "engine/input/PointerEvent.h"

#include <glm/vec2.hpp>

#include <csignal>
#include <deque>

union SDL_Event;

namespace engine
{
// The primary pointer (the left mouse button, or the first finger down) and the quit request.
// BeginFrame, the input step of the frame, reads SDL's events and the injected ones in arrival
// order; the pointer's transitions then hold for that whole frame. A frame takes at most one press
// and one release, a press first: a release followed by a new press leaves the press (and what
// follows it) to the next frame, so that no touch is lost or cut short.
class Input
{
public:
    static void BeginFrame();

    // Went down this frame / is down / went up this frame.
    static bool GetPointerDown() { return s_Down; }
    static bool GetPointer() { return s_Held; }
    static bool GetPointerUp() { return s_Up; }
    // Pixels, origin at the bottom left; the last place the pointer was seen.
    static glm::vec2 GetPointerPosition() { return s_Position; }

    // The window lost focus or was minimised, or the phone app went to the background; cleared
    // when it has focus again or the app came back.
    static bool IsInBackground() { return s_InBackground; }
    // Lifts a held pointer where it was last seen, at once (the app leaves with a finger down).
    static void ReleasePointer();

    // The window was closed (or the system asked the game to end).
    static bool IsQuitRequested() { return s_QuitRequested; }
    static void RequestQuit() { s_QuitRequested = true; }
    // From now on SIGTERM and SIGINT (the system or a terminal asking the game to end) become a
    // quit request at the next input step, whenever they come; a signal the parent process
    // ignores stays ignored, as nohup expects; a second one ends the process at once.
    static void CatchTerminationSignals();

    // The Back key of a phone, or Escape on a desktop, went down this frame. A screen that goes
    // back on it takes it with UseBack; one nobody took ends the app (see MainLoop::RunFrame).
    static bool GetBackDown() { return s_BackDown; }
    static void UseBack() { s_BackUsed = true; }
    static bool IsBackUnused() { return s_BackDown && !s_BackUsed; }

    // The one way tests and the autoplay bot drive the pointer: the events join SDL's, in order,
    // and take effect at the next BeginFrame.
    static void InjectPointer(const PointerEvent& _Event);
    static void InjectPointerDown(const glm::vec2& _Position) { InjectPointer({PointerEventType::DOWN, _Position}); }
    static void InjectPointerMove(const glm::vec2& _Position) { InjectPointer({PointerEventType::MOVE, _Position}); }
    static void InjectPointerUp(const glm::vec2& _Position) { InjectPointer({PointerEventType::UP, _Position}); }
    // A press of Back, seen at the next BeginFrame.
    static void InjectBack() { s_BackPending = true; }

    // Back to no pointer, no pending event, no quit request (tests).
    static void Reset();

private:
    static void ReadSdlEvent(const SDL_Event& _Event);
    static void ApplyQueue();
    static void OnTerminationSignal(int _Signal);

    static inline std::deque<PointerEvent> s_Queue;
    static inline glm::vec2 s_Position{0.0f};
    static inline bool s_Down = false;
    static inline bool s_Held = false;
    static inline bool s_Up = false;
    static inline bool s_QuitRequested = false;
    static inline volatile std::sig_atomic_t s_Signal = 0;
    static inline bool s_BackPending = false;
    static inline bool s_BackDown = false;
    static inline bool s_BackUsed = false;
    static inline bool s_InBackground = false;
    // The finger that is the primary pointer, while one is down.
    static inline long long s_FingerId = 0;
    static inline bool s_FingerActive = false;
};
} // namespace engine
