#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine
{
// What a suspended routine waits for; one per started routine, kept by the RoutineScheduler.
struct RoutineWait
{
    enum class Kind
    {
        NONE,
        FRAMES,
        SECONDS
    };
    Kind kind = Kind::NONE;
    uint64_t startFrame = 0;
    uint64_t frames = 0;
    double startTime = 0.0;
    double seconds = 0.0;
};

// A timed routine: a C++20 coroutine that waits by frames (co_await NextFrame{}) or by seconds of
// scaled game time (co_await WaitSeconds{t}), and may co_await another Routine, which then runs to
// its end before the caller goes on. Started with Component::StartRoutine, which runs the first
// step at once.
//
// Hazards of g++ 12: never put a capturing lambda, or a braced initializer, inside a co_await
// expression (build the awaiter in a statement of its own), and never write a routine as a
// capturing lambda (its captures die before the routine): pass state as parameters.
class Routine
{
public:
    struct promise_type
    {
        // The wait of the whole routine, shared by nested routines.
        RoutineWait* wait = nullptr;
        // The innermost routine running, which the scheduler resumes.
        std::coroutine_handle<>* leaf = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }

        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> _Done) noexcept
            {
                promise_type& promise = _Done.promise();
                if (promise.continuation)
                {
                    *promise.leaf = promise.continuation;
                    return promise.continuation;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle _Handle) : m_Handle(_Handle) {}
    Routine(Routine&& _Other) noexcept : m_Handle(std::exchange(_Other.m_Handle, {})) {}
    Routine& operator=(Routine&& _Other) noexcept
    {
        if (this != &_Other)
        {
            if (m_Handle)
                m_Handle.destroy();
            m_Handle = std::exchange(_Other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (m_Handle)
            m_Handle.destroy();
    }

    bool IsValid() const { return static_cast<bool>(m_Handle); }
    Handle Release() { return std::exchange(m_Handle, {}); }

    // co_await of a nested routine: it starts at once and the caller resumes when it ends.
    bool await_ready() const noexcept { return !m_Handle; }
    std::coroutine_handle<> await_suspend(Handle _Caller) noexcept
    {
        promise_type& child = m_Handle.promise();
        child.wait = _Caller.promise().wait;
        child.leaf = _Caller.promise().leaf;
        child.continuation = _Caller;
        *child.leaf = m_Handle;
        return m_Handle;
    }
    void await_resume() const noexcept {}

private:
    Handle m_Handle;
};

// Frame and time readings for the awaiters, kept out of this header's includes.
uint64_t RoutineCurrentFrame();
double RoutineCurrentTime();

// Waits _Frames frames: resumes in the routine step of frame (now + _Frames).
struct WaitFrames
{
    uint64_t frames = 1;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle _Routine) const noexcept
    {
        RoutineWait& wait = *_Routine.promise().wait;
        wait.kind = RoutineWait::Kind::FRAMES;
        wait.startFrame = RoutineCurrentFrame();
        wait.frames = frames;
    }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitFrames
{
    NextFrame() : WaitFrames{1} {}
};

// Waits until more than _Seconds of scaled game time have passed: resumes in the routine step of
// the first frame whose time exceeds the time of the wait by strictly more than _Seconds.
struct WaitSeconds
{
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle _Routine) const noexcept
    {
        RoutineWait& wait = *_Routine.promise().wait;
        wait.kind = RoutineWait::Kind::SECONDS;
        wait.startTime = RoutineCurrentTime();
        wait.seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Identifies a started routine; zero means none.
struct RoutineHandle
{
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};
} // namespace engine
