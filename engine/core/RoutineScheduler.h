#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace engine
{
class Component;

// Runs the started routines in the order they were started, once per frame. A routine belongs to
// the component that started it and dies with it; a stopped routine is never resumed.
class RoutineScheduler
{
public:
    // Runs the routine's first step at once; the handle is none when it ended in that step.
    static RoutineHandle Start(Component& _Owner, Routine _Routine);
    static void Stop(RoutineHandle _Handle);
    static void StopAll(const Component& _Owner);
    static bool IsRunning(RoutineHandle _Handle);
    static size_t RunningCount();

    // Frame step: resume every routine whose wait is over.
    static void ResumeReady();
    // Ends every routine (scene teardown, tests).
    static void Clear();

private:
    enum class State
    {
        RUNNING,
        DONE,
        STOPPED
    };

    struct Entry
    {
        uint64_t id = 0;
        const Component* owner = nullptr;
        std::shared_ptr<LifeToken> ownerLife;
        Routine::Handle root;
        std::coroutine_handle<> leaf;
        RoutineWait wait;
        State state = State::RUNNING;
        bool executing = false;
    };

    static std::vector<std::unique_ptr<Entry>>& Entries();
    static void Resume(Entry& _Entry);
    static void Finish(Entry& _Entry);
    static bool IsReady(const Entry& _Entry);
    static void Compact();

    static inline uint64_t s_NextId = 1;
    static inline int s_WalkDepth = 0;
};
} // namespace engine
