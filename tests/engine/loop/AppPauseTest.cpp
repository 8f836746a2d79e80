/*
 * Feeds synthetic SDL events through the engine's frame loop to check that leaving the app freezes
 * game time, routines, physics and sound, and that coming back resumes them with no jump in time.
 * The fixture clears the static pause and input state around each test, because that state
 * outlives a scene. The main test takes a snapshot while things run, compares it after a long
 * absence, then compares again after the return. The second test shows that the same events leave
 * time running when automatic pausing is off.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/loop/AppPause.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

using engine::AppPause;
using engine::Time;

namespace
{
// Counts the ticks of a routine that waits a tenth of a game second between them.
class Ticker : public engine::Component
{
public:
    void Start() override { StartRoutine(Tick()); }
    int m_Ticks = 0;

private:
    engine::Routine Tick()
    {
        for (;;)
        {
            co_await engine::WaitSeconds{0.1f};
            ++m_Ticks;
        }
    }
};

void PushWindowEvent(SDL_WindowEventID _Event)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(_Event);
    // SDL copies the event into its queue, so handing it a local is fine; it takes effect once a
    // later frame polls the queue.
    SDL_PushEvent(&event);
}

void PushAppEvent(SDL_EventType _Type)
{
    SDL_Event event{};
    event.type = _Type;
    SDL_PushEvent(&event);
}

class AppPauseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine_test::GLTestContext::Ensure();
        engine::Input::Reset();
        AppPause::Reset();
    }
    void TearDown() override
    {
        AppPause::Reset();
        engine::Input::Reset();
    }
};

// There is nothing beneath the ball, so while time runs it keeps falling and its height tells
// whether physics stepped.
const nlohmann::json c_FallingBall = {
    {"objects",
     {{{"name", "Ball"},
       {"transform", {{"position", {0, 10, 0}}}},
       {"components", {{{"type", "SphereCollider"}, {"m_Radius", 0.5}}, {{"type", "Rigidbody"}, {"m_Mass", 1.0}}}}}}}};
} // namespace

TEST_F(AppPauseTest, LeavingTheAppStopsGameTimeRoutinesPhysicsAndSoundAndComingBackResumesThem)
{
    struct Case
    {
        const char* name;
        std::function<void()> leave;
        std::function<void()> comeBack;
    };
    const Case cases[] = {
        {"focus", [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); },
         [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }},
        {"minimised", [] { PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); },
         [] { PushWindowEvent(SDL_WINDOWEVENT_RESTORED); }},
        {"phone background", [] { PushAppEvent(SDL_APP_WILLENTERBACKGROUND); },
         [] { PushAppEvent(SDL_APP_DIDENTERFOREGROUND); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine_test::TestScene scene(c_FallingBall);
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        // A reset leaves automatic pausing off, so each case has to turn it on before its events
        // can pause anything.
        AppPause::SetAutomatic(true);
        Ticker& ticker = *scene.Get().CreateObject("Ticker").AddComponent<Ticker>();
        engine::Transform& ball = scene.Get().Find("Ball")->GetTransform();
        // Frame 0 lasts no time, so 31 frames make half a second: enough for several ticks and a
        // visible fall.
        scene.RunFrames(31);
        // Holding the finger down as the app leaves.
        engine::Input::InjectPointerDown(glm::vec2(10.0f, 10.0f));
        scene.RunFrames(1);
        ASSERT_TRUE(engine::Input::GetPointer());

        const double time = Time::GetTime();
        const float height = ball.GetPosition().y;
        const int ticks = ticker.m_Ticks;
        ASSERT_GT(ticks, 0);
        ASSERT_LT(height, 10.0f);

        c.leave();
        scene.RunFrames(60);
        EXPECT_TRUE(AppPause::IsPaused());
        EXPECT_TRUE(engine::Audio::IsPaused());
        // Compared exactly, not within a tolerance: even one sixtieth of a second leaking through
        // 60 paused frames must fail.
        EXPECT_EQ(Time::GetTime(), time);
        EXPECT_EQ(ball.GetPosition().y, height);
        EXPECT_EQ(ticker.m_Ticks, ticks);
        // The press from before is dropped on leaving, since its release might never arrive.
        EXPECT_FALSE(engine::Input::GetPointer());

        c.comeBack();
        scene.RunFrames(1);
        EXPECT_FALSE(AppPause::IsPaused());
        EXPECT_FALSE(engine::Audio::IsPaused());
        EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f);
        // The frame that came back starts from where time stood.
        EXPECT_EQ(Time::GetTime(), time);
        scene.RunFrames(30);
        EXPECT_NEAR(Time::GetTime(), time + 30.0 / 60.0, 1e-6);
        EXPECT_LT(ball.GetPosition().y, height);
        EXPECT_GT(ticker.m_Ticks, ticks);
        AppPause::Reset();
    }
}

TEST_F(AppPauseTest, AHeadlessRunNeverPausesByItself)
{
    engine_test::TestScene scene(c_FallingBall);
    ASSERT_FALSE(AppPause::IsAutomatic());
    scene.RunFrames(2);
    const double time = Time::GetTime();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushAppEvent(SDL_APP_WILLENTERBACKGROUND);
    scene.RunFrames(10);
    EXPECT_FALSE(AppPause::IsPaused());
    // Input still notes the background state; only the pause depends on the automatic setting.
    EXPECT_TRUE(engine::Input::IsInBackground());
    EXPECT_NEAR(Time::GetTime(), time + 10.0 / 60.0, 1e-6);
}
