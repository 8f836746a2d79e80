#pragma once

#include "engine/render/GL.h"

#include <cstdint>

namespace engine
{
// A point in the GPU's queue of work: everything sent before it is done once it has passed.
// Placing one sends the queued work on its way (a fence nobody waits on may never be reached
// otherwise); asking never waits, unless frames are locked.
//
// Locked frames (runs of the fixed clock, which must replay alike) make a fence count as passed
// exactly once it is c_LockedAge frames old, waiting for the GPU then if it must and never
// sooner: what comes back from the GPU on which frame follows the frame count, not the GPU's pace.
class GpuFence
{
public:
    static constexpr uint64_t c_LockedAge = 1;
    static void SetFramesLocked(bool _Locked) { s_FramesLocked = _Locked; }
    // Whether _Sync, placed during frame _Frame (Time::GetFramesBegun), counts as passed now.
    static bool HasPassed(GLsync _Sync, uint64_t _Frame);

    GpuFence();
    ~GpuFence();
    GpuFence(GpuFence&& _Other) noexcept;
    GpuFence& operator=(GpuFence&& _Other) noexcept;
    GpuFence(const GpuFence&) = delete;
    GpuFence& operator=(const GpuFence&) = delete;

    bool HasPassed();

private:
    static inline bool s_FramesLocked = false;

    GLsync m_Sync = nullptr;
    uint64_t m_Frame = 0;
    bool m_Passed = false;
};
} // namespace engine
