/*
 * Keeps one heap entry per started routine and resumes those that are due. Start takes over the
 * coroutine, connects its promise to the entry's wait and leaf, and runs it to its first
 * suspension. Awaiters then fill in wait, nested routines move leaf, and ResumeReady tests the
 * wait once per walk. An ended entry loses its coroutine first and leaves the list later, in
 * Compact.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine
{
uint64_t RoutineCurrentFrame() { return Time::GetFramesBegun(); }
double RoutineCurrentTime() { return Time::GetTime(); }

std::vector<std::unique_ptr<RoutineScheduler::Entry>>& RoutineScheduler::Entries()
{
    static std::vector<std::unique_ptr<Entry>> s_Entries;
    return s_Entries;
}

RoutineHandle RoutineScheduler::Start(Component& _Owner, Routine _Routine)
{
    if (!_Routine.IsValid())
        return {};
    auto entry = std::make_unique<Entry>();
    entry->id = s_NextId++;
    entry->owner = &_Owner;
    entry->ownerLife = _Owner.GetLifeToken();
    entry->root = _Routine.Release();
    entry->leaf = entry->root;
    // Both pointers must be set before the first resume, because awaiters write through wait and
    // nested routines copy both.
    entry->root.promise().wait = &entry->wait;
    entry->root.promise().leaf = &entry->leaf;
    // Stays valid if the first step starts more routines and the vector grows, since the vector
    // holds pointers.
    Entry& ref = *entry;
    Entries().push_back(std::move(entry));
    Resume(ref);
    return ref.state == State::RUNNING ? RoutineHandle{ref.id} : RoutineHandle{};
}

void RoutineScheduler::Resume(Entry& _Entry)
{
    // Cleared before resuming, so that only a wait set during this step counts afterwards.
    _Entry.wait.kind = RoutineWait::Kind::NONE;
    _Entry.executing = true;
    _Entry.leaf.resume();
    _Entry.executing = false;
    // The root decides, not the leaf: a nested routine that ends passes control to its caller
    // within the same resume. The state may already be STOPPED if the routine stopped itself.
    if (_Entry.state == State::RUNNING && _Entry.root.done())
        _Entry.state = State::DONE;
    if (_Entry.state != State::RUNNING)
        Finish(_Entry);
}

void RoutineScheduler::Finish(Entry& _Entry)
{
    // A routine that stops itself is destroyed once it has suspended, never while it runs.
    if (_Entry.executing || !_Entry.root)
        return;
    // Nested routines held in the root's frame are destroyed with it, so leaf must be cleared too.
    _Entry.root.destroy();
    _Entry.root = {};
    _Entry.leaf = {};
}

void RoutineScheduler::Stop(RoutineHandle _Handle)
{
    if (!_Handle)
        return;
    for (auto& entry : Entries())
    {
        if (entry->id == _Handle.id && entry->state == State::RUNNING)
        {
            entry->state = State::STOPPED;
            Finish(*entry);
        }
    }
}

void RoutineScheduler::StopAll(const Component& _Owner)
{
    for (auto& entry : Entries())
    {
        if (entry->owner == &_Owner && entry->state == State::RUNNING)
        {
            entry->state = State::STOPPED;
            Finish(*entry);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle _Handle)
{
    if (!_Handle)
        return false;
    for (const auto& entry : Entries())
        if (entry->id == _Handle.id)
            return entry->state == State::RUNNING;
    return false;
}

size_t RoutineScheduler::RunningCount()
{
    return static_cast<size_t>(std::count_if(Entries().begin(), Entries().end(),
                                             [](const auto& _E) { return _E->state == State::RUNNING; }));
}

bool RoutineScheduler::IsReady(const Entry& _Entry)
{
    switch (_Entry.wait.kind)
    {
    // NextFrame awaited in frame 10 is ready in frame 11.
    case RoutineWait::Kind::FRAMES: return Time::GetFramesBegun() >= _Entry.wait.startFrame + _Entry.wait.frames;
    // Strictly more: a wait of 0 seconds begun at time 5.0 lasts until the time has moved past
    // 5.0.
    case RoutineWait::Kind::SECONDS: return Time::GetTime() - _Entry.wait.startTime > _Entry.wait.seconds;
    case RoutineWait::Kind::NONE: return true;
    }
    return false;
}

void RoutineScheduler::ResumeReady()
{
    // Holds back Compact, so indices below count stay valid even if a routine calls Clear.
    ++s_WalkDepth;
    // Routines started during this walk already ran their first step: they wait for the next frame.
    const size_t count = Entries().size();
    for (size_t i = 0; i < count; ++i)
    {
        Entry& entry = *Entries()[i];
        if (entry.state != State::RUNNING)
            continue;
        // The token is tested because the owner pointer may dangle; owner is only compared, never
        // dereferenced.
        if (!entry.ownerLife->alive)
        {
            entry.state = State::STOPPED;
            Finish(entry);
            continue;
        }
        if (IsReady(entry))
            Resume(entry);
    }
    --s_WalkDepth;
    Compact();
}

void RoutineScheduler::Compact()
{
    if (s_WalkDepth > 0)
        return;
    // A stopped routine that is still executing has its root, so its entry stays until Resume
    // finishes it.
    std::erase_if(Entries(), [](const auto& _E) { return _E->state != State::RUNNING && !_E->root; });
}

void RoutineScheduler::Clear()
{
    for (auto& entry : Entries())
    {
        if (entry->state == State::RUNNING)
            entry->state = State::STOPPED;
        Finish(*entry);
    }
    Compact();
}
} // namespace engine
