#include "engine/render/AsyncReadback.h"

#include "engine/core/Time.h"
#include "engine/render/GpuFence.h"
#include "engine/render/RenderTexture.h"

#include <cstring>

namespace engine
{
namespace
{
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
    Start(_Source, {Rect{0, 0, _Source.GetWidth(), _Source.GetHeight()}}, false);
}

void AsyncReadback::Start(const RenderTexture& _Source, std::vector<Rect> _Rects, bool _DrawingDone)
{
    Cancel();
    m_Source = &_Source;
    m_Rects = std::move(_Rects);
    m_Frame = Time::GetFramesBegun();
    if (!_DrawingDone)
    {
        m_Fence = FenceAndFlush();
        return;
    }
    Copy();
    m_Source = nullptr;
    m_Fence = FenceAndFlush();
}

const void* AsyncReadback::Map()
{
    if (!m_Fence || !GpuFence::HasPassed(m_Fence, m_Frame))
        return nullptr;
    glDeleteSync(m_Fence);
    m_Fence = nullptr;
    if (m_Source)
    {
        // The drawing is done: the copy waits for nothing now.
        Copy();
        m_Source = nullptr;
        m_Fence = FenceAndFlush();
        // Where the copy ran on the CPU it is done already: no need to come back for it (locked
        // frames ask again a frame later, whatever the GPU's pace).
        m_Frame = Time::GetFramesBegun();
        if (!GpuFence::HasPassed(m_Fence, m_Frame))
            return nullptr;
        glDeleteSync(m_Fence);
        m_Fence = nullptr;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_Buffer);
    const void* mapped =
        m_Bytes == 0 ? nullptr
                     : glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(m_Bytes), GL_MAP_READ_BIT);
    if (!mapped)
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return mapped;
}

bool AsyncReadback::TryTake(std::vector<glm::vec4>& _Texels)
{
    const bool wasPending = IsPending();
    const void* mapped = Map();
    if (!mapped)
    {
        // An empty read has nothing to map, and is taken as soon as it is done.
        if (wasPending && !IsPending() && m_Bytes == 0)
        {
            _Texels.clear();
            return true;
        }
        return false;
    }
    _Texels.resize(m_Texels);
    if (m_Float)
        std::memcpy(_Texels.data(), mapped, m_Bytes);
    else
    {
        const auto* bytes = static_cast<const unsigned char*>(mapped);
        for (size_t i = 0; i < m_Texels; ++i)
            _Texels[i] = glm::vec4(bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]) / 255.0f;
    }
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return true;
}

bool AsyncReadback::TryTakeBytes(std::vector<uint8_t>& _Bytes)
{
    return TryUse([&](const uint8_t* _Data, size_t _Size) { _Bytes.assign(_Data, _Data + _Size); });
}

bool AsyncReadback::TryUse(const std::function<void(const uint8_t* _Bytes, size_t _Size)>& _Use)
{
    const bool wasPending = IsPending();
    const void* mapped = Map();
    if (!mapped)
    {
        if (wasPending && !IsPending() && m_Bytes == 0)
        {
            _Use(nullptr, 0);
            return true;
        }
        return false;
    }
    _Use(static_cast<const uint8_t*>(mapped), m_Bytes);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return true;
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
    const size_t texelBytes = m_Float ? sizeof(glm::vec4) : 4u;
    m_Texels = 0;
    for (const Rect& rect : m_Rects)
        if (rect.width > 0 && rect.height > 0)
            m_Texels += static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height);
    m_Bytes = m_Texels * texelBytes;
    if (m_Bytes == 0)
        return;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_Buffer);
    // The buffer only grows: a refresh that reads less keeps it for the next larger one.
    if (m_Bytes > m_Capacity)
    {
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(m_Bytes), nullptr, GL_STREAM_READ);
        m_Capacity = m_Bytes;
    }
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.GetFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    size_t offset = 0;
    for (const Rect& rect : m_Rects)
    {
        if (rect.width <= 0 || rect.height <= 0)
            continue;
        // With a pack buffer bound the last argument is an offset into it.
        glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, m_Float ? GL_FLOAT : GL_UNSIGNED_BYTE,
                     reinterpret_cast<void*>(offset));
        offset += static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) * texelBytes;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}
} // namespace engine
