/*
 * Tests how pointer, window, key and signal events become per-frame input state. Events are queued
 * first, by InjectPointer or through SDL's own queue, and Input::BeginFrame then turns them into
 * the state that the getters report until the next BeginFrame. Input is global, so the tests reset
 * it before and after use. The down and up flags last one frame, while held and position carry
 * over, and a quit request stays until a reset.
 */
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using engine::Input;
using engine::PointerEvent;
using engine::PointerEventType;

namespace
{
// One frame of the table: the events queued before BeginFrame and the state expected after it.
struct FrameCase
{
    std::vector<PointerEvent> events;
    bool down;
    bool held;
    bool up;
    glm::vec2 position;
};

TEST(InputTest, InjectedPointerTransitionsLastOneFrame)
{
    Input::Reset();
    constexpr auto DOWN = PointerEventType::DOWN;
    constexpr auto MOVE = PointerEventType::MOVE;
    constexpr auto UP = PointerEventType::UP;
    // The rows are one continuous run, not separate cases: each starts from the state and the
    // waiting events the row before left behind. A row without events can therefore still show a
    // press, when that press was held back from the frame before.
    const FrameCase frames[] = {
        {{{MOVE, {5, 5}}}, false, false, false, {5, 5}},                      // hovering
        {{{DOWN, {10, 20}}}, true, true, false, {10, 20}},                    // press: held in its frame
        {{}, false, true, false, {10, 20}},                                   // held
        {{{MOVE, {30, 40}}, {MOVE, {31, 41}}}, false, true, false, {31, 41}}, // drag
        {{{UP, {35, 45}}}, false, false, true, {35, 45}},                     // release
        {{}, false, false, false, {35, 45}},
        {{{DOWN, {1, 1}}, {UP, {2, 2}}}, true, false, true, {2, 2}},          // tap within one frame
        // Two taps in one frame: the second waits for the next frame.
        {{{DOWN, {3, 3}}, {UP, {4, 4}}, {DOWN, {5, 5}}, {UP, {6, 6}}}, true, false, true, {4, 4}},
        {{}, true, false, true, {6, 6}},
        {{{DOWN, {7, 7}}}, true, true, false, {7, 7}},
        // Release and a new press in one frame: the press is not cut short by the release.
        {{{UP, {8, 8}}, {DOWN, {9, 9}}}, false, false, true, {8, 8}},
        {{}, true, true, false, {9, 9}},
        {{{DOWN, {10, 10}}}, false, true, false, {10, 10}},                    // a press while down is a move
        {{{UP, {11, 11}}, {UP, {12, 12}}}, false, false, true, {12, 12}},      // a stray release is a move
    };
    int index = 0;
    for (const FrameCase& frame : frames)
    {
        // Everything is queued before the frame begins, so several events have to share one
        // BeginFrame.
        for (const PointerEvent& event : frame.events)
            Input::InjectPointer(event);
        Input::BeginFrame();
        EXPECT_EQ(Input::GetPointerDown(), frame.down) << "frame " << index;
        // After a tap within one frame, down and up are both true but held is false, because held
        // tells the state at the end of the frame's events.
        EXPECT_EQ(Input::GetPointer(), frame.held) << "frame " << index;
        EXPECT_EQ(Input::GetPointerUp(), frame.up) << "frame " << index;
        EXPECT_EQ(Input::GetPointerPosition(), frame.position) << "frame " << index;
        ++index;
    }
    Input::Reset();
}

// SDL's own events, from a real (offscreen) window.
class SdlInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_Window = SDL_CreateWindow("input", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_Window, nullptr) << SDL_GetError();
        // Matches the window made above. The pointer positions expected in these tests are worked
        // out from this size.
        engine::Screen::SetSize(200, 100);
        Input::Reset();
        // Creating a window queues events of its own. Pumping brings them into the queue and
        // flushing drops them, so the first BeginFrame sees only what the test pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        Input::Reset();
        // GoogleTest calls TearDown even after a failed assertion in SetUp, so the window may not
        // exist.
        if (m_Window)
            SDL_DestroyWindow(m_Window);
        SDL_Quit();
    }

    // Queues a mouse button event for the test window, with x and y in window pixels counted from
    // the top left as SDL does. _Which is the mouse's id; SDL_TOUCH_MOUSEID marks a mouse event
    // that SDL derived from a touch.
    void PushButton(Uint32 _Type, Uint8 _Button, int _X, int _Y, Uint32 _Which = 0) const
    {
        SDL_Event event{};
        event.type = _Type;
        event.button.windowID = SDL_GetWindowID(m_Window);
        event.button.which = _Which;
        event.button.button = _Button;
        event.button.x = _X;
        event.button.y = _Y;
        SDL_PushEvent(&event);
    }
    // Finger positions are fractions of the window from 0 to 1, with y pointing down.
    static void PushFinger(Uint32 _Type, SDL_FingerID _Finger, float _X, float _Y)
    {
        SDL_Event event{};
        event.type = _Type;
        event.tfinger.fingerId = _Finger;
        event.tfinger.x = _X;
        event.tfinger.y = _Y;
        SDL_PushEvent(&event);
    }

    SDL_Window* m_Window = nullptr;
};

TEST_F(SdlInputTest, LeftMouseButtonIsThePointerWithTheOriginAtTheBottomLeft)
{
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 9, 9, SDL_TOUCH_MOUSEID); // made up from a touch
    // Neither the right button nor the touch-made left press may count, otherwise a finger would
    // press twice.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetPointerDown());

    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 10);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetPointerDown());
    // The y axis is flipped over pixel rows 0 to 99: 100 - 1 - 10 = 89. Likewise, row 99 further
    // down becomes 0.
    EXPECT_EQ(Input::GetPointerPosition(), glm::vec2(50, 89));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(m_Window);
    motion.motion.x = 60;
    motion.motion.y = 99;
    SDL_PushEvent(&motion);
    // Motion and release reach the same frame; the release must show together with the final
    // position.
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 60, 99);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::GetPointerPosition(), glm::vec2(60, 0));
}

TEST_F(SdlInputTest, FirstFingerIsThePointerUntilItLifts)
{
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f); // a second finger is ignored
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetPointerDown());
    // x is 0.25 * 200 = 50, and y, flipped, is (1 - 0.75) * 100 = 25.
    EXPECT_EQ(Input::GetPointerPosition(), glm::vec2(50, 25));

    // Finger 8 was never the pointer, so its lift must not end the press of finger 7, whose motion
    // still counts.
    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(Input::GetPointerPosition(), glm::vec2(100, 50));

    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.1f); // after the first lifts, the next finger leads
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetPointerUp());
    // The release took up the frame before, so the new finger's press waited for this one, as with
    // injected events.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetPointerDown());
    // 0.1 * 200 = 20, and (1 - 0.1) * 100 = 90.
    EXPECT_EQ(Input::GetPointerPosition(), glm::vec2(20, 90));
}

TEST_F(SdlInputTest, QuitAndResizeAreKept)
{
    EXPECT_FALSE(Input::IsQuitRequested());
    // Resizing makes SDL queue a window event; the Screen size is expected to follow once
    // BeginFrame has handled it.
    SDL_SetWindowSize(m_Window, 320, 240);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Input::BeginFrame();
    EXPECT_TRUE(Input::IsQuitRequested());
    int w = 0, h = 0;
    // Screen is compared with the drawable size, which is in pixels and on some displays differs
    // from the window size.
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    EXPECT_EQ(engine::Screen::GetWidth(), w);
    EXPECT_EQ(engine::Screen::GetHeight(), h);
    EXPECT_EQ(w, 320);
    Input::BeginFrame();
    EXPECT_TRUE(Input::IsQuitRequested()) << "the request stays until the game ends";
}
} // namespace

namespace
{
TEST_F(SdlInputTest, WindowCloseEndsTheRunAndEscapeOrBackIsOnePressForOneFrame)
{
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(m_Window);
    SDL_PushEvent(&close);
    Input::BeginFrame();
    EXPECT_TRUE(Input::IsQuitRequested());
    // Clears the quit request from the window close, so the check at the end of the loop can only
    // fail because of a key.
    Input::Reset();

    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK})
    {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = key;
        SDL_PushEvent(&press);
        // The same event is pushed again as a key repeat, the way SDL reports a key that stays
        // down.
        press.key.repeat = 1; // held down: not a second press
        SDL_PushEvent(&press);
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetBackDown()) << key;
        EXPECT_TRUE(Input::IsBackUnused());
        // Marks this frame's press as handled, so that whoever asks later in the frame does not
        // act on it a second time.
        Input::UseBack();
        EXPECT_FALSE(Input::IsBackUnused());
        // No new key event was pushed, so the press must be over in this frame.
        Input::BeginFrame();
        EXPECT_FALSE(Input::GetBackDown()) << key;
        EXPECT_FALSE(Input::IsQuitRequested()) << "the main loop decides what an unused Back does";
    }
}

TEST(InputSignalTest, TerminationSignalsBecomeAQuitRequestAtTheNextInputStep)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        Input::Reset();
        // Installed anew for each signal, because the loop puts the default handler back at its
        // end.
        Input::CatchTerminationSignals();
        // raise returns only after the handler has run, so the next check sees the state the
        // handler left.
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_FALSE(Input::IsQuitRequested()) << "nothing happens inside the signal handler";
        Input::BeginFrame();
        EXPECT_TRUE(Input::IsQuitRequested()) << signal;
        // Restores the default action, so that a real interrupt ends the test program again.
        std::signal(signal, SIG_DFL);
    }
    Input::Reset();
}
} // namespace
