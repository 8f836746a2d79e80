#include "engine/render/GpuFence.h"

#include <utility>

namespace engine
{
GpuFence::GpuFence() : m_Sync(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0))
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

GpuFence::GpuFence(GpuFence&& _Other) noexcept
    : m_Sync(std::exchange(_Other.m_Sync, nullptr)), m_Passed(_Other.m_Passed)
{
}

GpuFence& GpuFence::operator=(GpuFence&& _Other) noexcept
{
    if (this != &_Other)
    {
        if (m_Sync)
            glDeleteSync(m_Sync);
        m_Sync = std::exchange(_Other.m_Sync, nullptr);
        m_Passed = _Other.m_Passed;
    }
    return *this;
}

bool GpuFence::HasPassed()
{
    if (m_Passed)
        return true;
    const GLenum state = glClientWaitSync(m_Sync, 0, 0);
    m_Passed = state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
    if (m_Passed)
    {
        glDeleteSync(m_Sync);
        m_Sync = nullptr;
    }
    return m_Passed;
}
} // namespace engine
