#include "engine/render/AsyncReadback.h"

#include "engine/render/RenderTexture.h"

#include <cstring>

namespace engine
{
namespace
{
bool Passed(GLsync _Fence)
{
    const GLenum state = glClientWaitSync(_Fence, 0, 0);
    return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
}

GLsync FenceAndFlush()
{
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Without a flush a fence that nobody waits on may never be reached.
    glFlush();
    return fence;
}
} // namespace

AsyncReadback::AsyncReadback() { glGenBuffers(1, &m_Buffer); }

AsyncReadback::~AsyncReadback()
{
    Cancel();
    glDeleteBuffers(1, &m_Buffer);
}

void AsyncReadback::Start(const RenderTexture& _Source)
{
    Cancel();
    m_Source = &_Source;
    m_Fence = FenceAndFlush();
}

bool AsyncReadback::TryTake(std::vector<glm::vec4>& _Texels)
{
    if (!m_Fence || !Passed(m_Fence))
        return false;
    glDeleteSync(m_Fence);
    m_Fence = nullptr;
    if (m_Source)
    {
        // The drawing is done: the copy waits for nothing now.
        Copy();
        m_Source = nullptr;
        m_Fence = FenceAndFlush();
        return false;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_Buffer);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(m_Bytes), GL_MAP_READ_BIT);
    _Texels.resize(m_Texels);
    if (mapped && m_Float)
        std::memcpy(_Texels.data(), mapped, m_Bytes);
    else if (mapped)
    {
        const auto* bytes = static_cast<const unsigned char*>(mapped);
        for (size_t i = 0; i < m_Texels; ++i)
            _Texels[i] = glm::vec4(bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]) / 255.0f;
    }
    if (mapped)
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return mapped != nullptr;
}

void AsyncReadback::Cancel()
{
    if (m_Fence)
        glDeleteSync(m_Fence);
    m_Fence = nullptr;
    m_Source = nullptr;
}

void AsyncReadback::Copy()
{
    const RenderTexture& source = *m_Source;
    m_Float = source.IsFloat();
    m_Texels = static_cast<size_t>(source.GetWidth()) * static_cast<size_t>(source.GetHeight());
    const size_t bytes = m_Texels * (m_Float ? sizeof(glm::vec4) : 4u);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_Buffer);
    if (bytes != m_Bytes)
    {
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        m_Bytes = bytes;
    }
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.GetFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound the last argument is an offset into it.
    glReadPixels(0, 0, source.GetWidth(), source.GetHeight(), GL_RGBA, m_Float ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}
} // namespace engine
