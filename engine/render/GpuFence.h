#pragma once

#include "engine/render/GL.h"

namespace engine
{
// A point in the GPU's queue of work: everything sent before it is done once it has passed.
// Placing one sends the queued work on its way (a fence nobody waits on may never be reached
// otherwise); asking never waits.
class GpuFence
{
public:
    GpuFence();
    ~GpuFence();
    GpuFence(GpuFence&& _Other) noexcept;
    GpuFence& operator=(GpuFence&& _Other) noexcept;
    GpuFence(const GpuFence&) = delete;
    GpuFence& operator=(const GpuFence&) = delete;

    bool HasPassed();

private:
    GLsync m_Sync = nullptr;
    bool m_Passed = false;
};
} // namespace engine
