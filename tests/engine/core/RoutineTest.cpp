/*
 * Tests coroutine routines that a component starts and owns, driven frame by frame through a test
 * scene. StartRoutine runs the body up to its first co_await, and each later frame resumes it, so
 * the expected counts are one step for the start plus one per frame run. The routines report
 * through shared pointers, which outlive both the coroutine frame and the owner, so a test can
 * still read them after either is gone. The later tests end routines by stopping, deactivating or
 * destroying and check that the coroutine frame is destroyed too.
 */
#include "TestScene.h"

#include "engine/core/Destroy.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/loop/MainLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class Host : public engine::Component
{
};

// Routines take their state as parameters: the frame keeps copies of them.
engine::Routine Steps(std::shared_ptr<std::vector<std::string>> _Log)
{
    _Log->push_back("first");
    co_await engine::NextFrame{};
    _Log->push_back("second");
    co_await engine::NextFrame{};
    _Log->push_back("third");
}

// The frame number is written only after the wait, so the caller's starting value stays in place
// until the routine is resumed.
engine::Routine WaitThenMark(double _Seconds, std::shared_ptr<uint64_t> _ResumedAtFrame)
{
    co_await engine::WaitSeconds{_Seconds};
    *_ResumedAtFrame = engine::Time::GetFrameCount();
}

// Sets its flag when the frame is destroyed, so a test can tell the routine died.
struct DestroyFlag
{
    std::shared_ptr<bool> flag;
    ~DestroyFlag()
    {
        // The pointer may be empty; then the destructor has nothing to report.
        if (flag)
            *flag = true;
    }
};

engine::Routine Forever(std::shared_ptr<int> _Steps, std::shared_ptr<bool> _Destroyed)
{
    // The guard lives in the coroutine frame. The loop below never ends, so its destructor runs
    // only when the suspended frame is destroyed from outside.
    DestroyFlag guard{_Destroyed};
    for (;;)
    {
        ++*_Steps;
        co_await engine::NextFrame{};
    }
}

engine::Routine Child(std::shared_ptr<std::vector<std::string>> _Log)
{
    _Log->push_back("child start");
    co_await engine::NextFrame{};
    _Log->push_back("child end");
}

engine::Routine Parent(std::shared_ptr<std::vector<std::string>> _Log)
{
    _Log->push_back("parent start");
    // Awaiting a routine starts it at once and holds this one until it ends. "child start"
    // therefore appears before any frame has run, and "parent end" in the same frame as "child
    // end".
    co_await Child(_Log);
    _Log->push_back("parent end");
}

class RoutineTest : public ::testing::Test
{
protected:
    engine_test::TestScene m_Scene;
    // Built from m_Scene, so it must stay declared after it: members are initialised in
    // declaration order. The scene owns the component; this is only a plain pointer to it.
    Host* m_Host = m_Scene.Get().CreateObject("host").AddComponent<Host>();
};
} // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOneStepPerFrame)
{
    auto log = std::make_shared<std::vector<std::string>>();
    const engine::RoutineHandle handle = m_Host->StartRoutine(Steps(log));
    EXPECT_EQ(*log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(engine::RoutineScheduler::IsRunning(handle));
    m_Scene.RunFrames(1);
    EXPECT_EQ(*log, (std::vector<std::string>{"first", "second"}));
    m_Scene.RunFrames(1);
    EXPECT_EQ(log->back(), "third");
    // The step that logs "third" also runs off the end of the body, so the routine is finished in
    // that same frame and not one later.
    EXPECT_FALSE(engine::RoutineScheduler::IsRunning(handle));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn)
{
    auto log = std::make_shared<std::vector<std::string>>();
    m_Host->StartRoutine(Parent(log));
    EXPECT_EQ(*log, (std::vector<std::string>{"parent start", "child start"}));
    m_Scene.RunFrames(1);
    EXPECT_EQ(*log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineTest, SecondWaitsNeedStrictlyMoreTimeThanAsked)
{
    // Frames of 1/16 s are exact in binary, so the boundary frame is not blurred by rounding.
    engine::Time::SetFixedClock(false);
    // Zero stands for "not resumed yet"; the frame count is well past it when the wait ends.
    auto resumed = std::make_shared<uint64_t>(0);
    m_Host->StartRoutine(WaitThenMark(0.5, resumed));
    engine::MainLoop::RunFrame(0.0f); // frame 0 has no duration
    for (int i = 0; i < 8; ++i)
        engine::MainLoop::RunFrame(0.0625f);
    // Exactly 0.5 s have passed: not yet.
    EXPECT_EQ(*resumed, 0u);
    // Eight frames of 0.0625 s gave exactly 0.5 s; the ninth makes 0.5625 s, the first total above
    // the wait. The frame count does not move between the resume and the check, so equality shows
    // it resumed in this very frame.
    engine::MainLoop::RunFrame(0.0625f);
    EXPECT_EQ(*resumed, engine::Time::GetFrameCount());
    // The clock mode is global, so it is put back for the tests that follow.
    engine::Time::SetFixedClock(true);
}

TEST_F(RoutineTest, StoppedRoutineIsNeverResumedAndItsFrameIsFreed)
{
    auto steps = std::make_shared<int>(0);
    auto destroyed = std::make_shared<bool>(false);
    engine::RoutineHandle handle = m_Host->StartRoutine(Forever(steps, destroyed));
    m_Scene.RunFrames(2);
    // One step at the start and one in each of the two frames.
    EXPECT_EQ(*steps, 3);
    m_Host->StopRoutine(handle);
    EXPECT_TRUE(*destroyed);
    // Stopping also clears the handle that was passed in, so it no longer refers to a routine.
    EXPECT_FALSE(handle);
    m_Scene.RunFrames(2);
    EXPECT_EQ(*steps, 3);
}

TEST_F(RoutineTest, StopAllEndsOnlyTheOwnersRoutines)
{
    Host* other = m_Scene.Get().CreateObject("other").AddComponent<Host>();
    auto mine = std::make_shared<int>(0);
    auto theirs = std::make_shared<int>(0);
    m_Host->StartRoutine(Forever(mine, std::make_shared<bool>()));
    m_Host->StartRoutine(Forever(mine, std::make_shared<bool>()));
    other->StartRoutine(Forever(theirs, std::make_shared<bool>()));
    m_Host->StopAllRoutines();
    m_Scene.RunFrames(1);
    // Two routines took one step each at their start and none after the stop. The other host's
    // single routine also reaches 2, by its start and the one frame.
    EXPECT_EQ(*mine, 2);
    EXPECT_EQ(*theirs, 2);
}

TEST_F(RoutineTest, OwnerDestroyedWhileSuspendedDestroysTheRoutine)
{
    auto steps = std::make_shared<int>(0);
    auto destroyed = std::make_shared<bool>(false);
    m_Host->StartRoutine(Forever(steps, destroyed));
    engine::Destroy(&m_Host->GetGameObject());
    m_Scene.RunFrames(1); // routines run before the end-of-frame destruction
    // The routine steps once at the start and once more in the frame its owner dies in, because
    // destruction waits for the end of that frame.
    EXPECT_EQ(*steps, 2);
    EXPECT_TRUE(*destroyed);
    m_Scene.RunFrames(3);
    EXPECT_EQ(*steps, 2);
    EXPECT_EQ(engine::RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheOwnerEndsItsRoutines)
{
    auto steps = std::make_shared<int>(0);
    auto destroyed = std::make_shared<bool>(false);
    m_Host->StartRoutine(Forever(steps, destroyed));
    m_Host->GetGameObject().SetActive(false);
    // Checked before any frame runs: unlike Destroy, deactivation ends the routine inside the
    // call.
    EXPECT_TRUE(*destroyed);
    m_Scene.RunFrames(1);
    EXPECT_EQ(*steps, 1);
}
