/*
 * Creates a texture with a framebuffer around it, keeps its mip chain up to date and copies its
 * texels back to the CPU. Drawing changes level 0 and marks the chain dirty; UpdateMipMaps
 * rebuilds it once, on demand. ReadTexels and ReadTexels32 both go through Read, which fetches in
 * the target's own kind of number, and then convert if the caller wants the other kind. The
 * creation and read-back code puts back a framebuffer binding it found, but leaves no 2D texture
 * bound on the active unit.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/SceneFences.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cassert>
#include <string>

namespace engine
{
// Needs a current GL context. A framebuffer the driver rejects does not throw: the object exists,
// and IsComplete tells.
RenderTexture::RenderTexture(int _Width, int _Height, RenderTextureFormat _Format, bool _MipMaps, bool _DepthBuffer)
    : Texture(_Width, _Height, _MipMaps,
              _Format == RenderTextureFormat::RGBA8 ? FilterMode::BILINEAR : FilterMode::POINT),
      m_Format(_Format)
{
    const bool isFloat = IsFloat();
    const GLenum internal = _Format == RenderTextureFormat::RGBA32F   ? GL_RGBA32F
                            : _Format == RenderTextureFormat::RGBA16F ? GL_RGBA16F
                                                                      : GL_RGBA8;
    glBindTexture(GL_TEXTURE_2D, m_Id);
    // Immutable storage for all levels at once: the size and format cannot change afterwards, so
    // another size needs a new RenderTexture.
    glTexStorage2D(GL_TEXTURE_2D, GetMipCount(), internal, m_Width, m_Height);
    ApplySampling();

    // Remembered and bound again below, so a target can be created in the middle of drawing into
    // another one.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    // Only level 0 is ever drawn into through this framebuffer; the smaller levels come from
    // glGenerateMipmap.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Id, 0);
    if (_DepthBuffer)
    {
        // A renderbuffer, not a texture, so the depth can be tested against but not sampled.
        glGenRenderbuffers(1, &m_DepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_Width, m_Height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    m_Complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!m_Complete)
        Log::Error("RenderTexture " + std::to_string(m_Width) + "x" + std::to_string(m_Height) +
                   (_Format == RenderTextureFormat::RGBA32F   ? " RGBA32F"
                    : _Format == RenderTextureFormat::RGBA16F ? " RGBA16F"
                                                              : " RGBA8") +
                   " is not renderable (framebuffer status " + std::to_string(status) + ")" +
                   (isFloat && !GLContext::HasFloatRenderTargets() ? ": no EXT_color_buffer_float" : ""));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glBindTexture(GL_TEXTURE_2D, 0);
}

RenderTexture::~RenderTexture()
{
    if (m_DepthBuffer)
        glDeleteRenderbuffers(1, &m_DepthBuffer);
    if (m_Framebuffer)
        glDeleteFramebuffers(1, &m_Framebuffer);
}

// Sums every level: an RGBA8 target of 4 x 4 with three levels has 16 + 4 + 1 = 21 texels of 4
// bytes, 84 in all.
size_t RenderTexture::GetByteSize() const
{
    const size_t texel = m_Format == RenderTextureFormat::RGBA32F   ? 16u
                         : m_Format == RenderTextureFormat::RGBA16F ? 8u
                                                                    : 4u;
    size_t bytes = 0;
    for (int level = 0; level < GetMipCount(); ++level)
        bytes += static_cast<size_t>(GetLevelWidth(level)) * static_cast<size_t>(GetLevelHeight(level)) * texel;
    return bytes;
}

// Each level halves the size, rounding down but never below 1: an 8 x 2 target is 2 x 1 at level
// 2.
int RenderTexture::GetLevelWidth(int _Level) const { return std::max(1, m_Width >> _Level); }
int RenderTexture::GetLevelHeight(int _Level) const { return std::max(1, m_Height >> _Level); }

void RenderTexture::UpdateMipMaps() const
{
    // MarkRendered sets the flag only for targets with mipmaps, so others always return here.
    if (!m_MipsDirty)
        return;
    m_MipsDirty = false;
    glBindTexture(GL_TEXTURE_2D, m_Id);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// T and _Type must describe the same texel, glm::vec4 with GL_FLOAT or glm::u8vec4 with
// GL_UNSIGNED_BYTE, because glReadPixels writes straight into the vector's memory.
template <class T>
std::vector<T> RenderTexture::Read(int _MipLevel, int _X, int _Y, int _Width, int _Height, GLenum _Type) const
{
    assert(_MipLevel >= 0 && _MipLevel < GetMipCount());
    const int levelWidth = GetLevelWidth(_MipLevel);
    const int levelHeight = GetLevelHeight(_MipLevel);
    // A negative size means up to the level's edge: on a level 64 wide, _X = 16 gives w = 48.
    const int w = _Width < 0 ? levelWidth - _X : _Width;
    const int h = _Height < 0 ? levelHeight - _Y : _Height;
    // With asserts compiled out, a rectangle that is empty or leaves the level yields an empty
    // vector, so callers should check the size.
    if (_X < 0 || _Y < 0 || w <= 0 || h <= 0 || _X + w > levelWidth || _Y + h > levelHeight)
    {
        assert(!"RenderTexture read outside the level");
        return {};
    }
    // Level 0 holds the drawing itself; the others may be stale until the chain is rebuilt.
    if (_MipLevel > 0)
        UpdateMipMaps();

    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    // Level 0 reads through the own framebuffer; other levels are attached to a scratch one.
    GLuint scratch = 0;
    if (_MipLevel == 0)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    else
    {
        glGenFramebuffers(1, &scratch);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scratch);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Id, _MipLevel);
    }
    std::vector<T> texels(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Packs rows without padding, as the vector expects: three RGBA8 texels take 12 bytes, which
    // an alignment of 8 would stretch to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With SceneFences' holds llvmpipe could hand back a target without its latest draws (reason
    // not found); a finish first gives the read what it waits for anyway when the target is in use.
    if (SceneFences::IsEnabled())
        glFinish();
    glReadPixels(_X, _Y, w, h, GL_RGBA, _Type, texels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (scratch)
        glDeleteFramebuffers(1, &scratch);
    return texels;
}

std::vector<glm::vec4> RenderTexture::ReadTexels(int _MipLevel, int _X, int _Y, int _Width, int _Height) const
{
    // OpenGL ES reads float targets as GL_FLOAT and normalised 8-bit ones as GL_UNSIGNED_BYTE,
    // hence the two paths.
    if (IsFloat())
        return Read<glm::vec4>(_MipLevel, _X, _Y, _Width, _Height, GL_FLOAT);
    const std::vector<glm::u8vec4> bytes = Read<glm::u8vec4>(_MipLevel, _X, _Y, _Width, _Height, GL_UNSIGNED_BYTE);
    std::vector<glm::vec4> texels(bytes.size());
    std::transform(bytes.begin(), bytes.end(), texels.begin(), [](glm::u8vec4 _B) { return glm::vec4(_B) / 255.0f; });
    return texels;
}

std::vector<glm::u8vec4> RenderTexture::ReadTexels32(int _MipLevel, int _X, int _Y, int _Width, int _Height) const
{
    if (m_Format == RenderTextureFormat::RGBA8)
        return Read<glm::u8vec4>(_MipLevel, _X, _Y, _Width, _Height, GL_UNSIGNED_BYTE);
    const std::vector<glm::vec4> floats = Read<glm::vec4>(_MipLevel, _X, _Y, _Width, _Height, GL_FLOAT);
    std::vector<glm::u8vec4> texels(floats.size());
    std::transform(floats.begin(), floats.end(), texels.begin(), [](const glm::vec4& _F) {
        // Values outside 0..1 are clamped and so lost. The rounding matters because the cast cuts
        // off: 0.999 * 255 = 254.745 becomes 255, not 254.
        return glm::u8vec4(glm::round(glm::clamp(_F, 0.0f, 1.0f) * 255.0f));
    });
    return texels;
}
} // namespace engine
