/*
 * Places a sync object in the GPU's command queue and tells later whether it has been reached. The
 * static HasPassed does the asking; the member one remembers a yes and frees the sync, so later
 * calls cost no GL work.
 */
#include "engine/render/GpuFence.h"

#include "engine/core/Time.h"

#include <utility>

namespace engine
{
bool GpuFence::HasPassed(GLsync _Sync, uint64_t _Frame)
{
    if (!s_FramesLocked)
    {
        // A zero timeout only polls, and the constructor has already flushed its own fence.
        const GLenum state = glClientWaitSync(_Sync, 0, 0);
        return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
    }
    // A fence placed during frame 10 reads as not passed for all of frame 10, and is waited for
    // from frame 11 on.
    if (Time::GetFramesBegun() < _Frame + c_LockedAge)
        return false;
    // A fence the GPU never reaches (a lost context) gives up after a while instead of hanging.
    constexpr GLuint64 c_Second = 1000000000u;
    for (int tries = 0; tries < 30; ++tries)
    {
        const GLenum state = glClientWaitSync(_Sync, GL_SYNC_FLUSH_COMMANDS_BIT, c_Second);
        if (state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED)
            return true;
        // Neither signalled nor timed out means the wait itself failed, so trying again is
        // pointless.
        if (state != GL_TIMEOUT_EXPIRED)
            return false;
    }
    return false;
}

GpuFence::GpuFence() : m_Sync(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)), m_Frame(Time::GetFramesBegun())
{
    glFlush();
    // Without a fence (lost context) there is nothing to wait for.
    m_Passed = m_Sync == nullptr;
}

GpuFence::~GpuFence()
{
    if (m_Sync)
        glDeleteSync(m_Sync);
}

// The source gives up its sync, so only one object deletes it.
GpuFence::GpuFence(GpuFence&& _Other) noexcept
    : m_Sync(std::exchange(_Other.m_Sync, nullptr)), m_Frame(_Other.m_Frame), m_Passed(_Other.m_Passed)
{
}

GpuFence& GpuFence::operator=(GpuFence&& _Other) noexcept
{
    if (this != &_Other)
    {
        if (m_Sync)
            glDeleteSync(m_Sync);
        m_Sync = std::exchange(_Other.m_Sync, nullptr);
        m_Frame = _Other.m_Frame;
        m_Passed = _Other.m_Passed;
    }
    return *this;
}

bool GpuFence::HasPassed()
{
    if (m_Passed)
        return true;
    m_Passed = HasPassed(m_Sync, m_Frame);
    if (m_Passed)
    {
        glDeleteSync(m_Sync);
        m_Sync = nullptr;
    }
    return m_Passed;
}
} // namespace engine
