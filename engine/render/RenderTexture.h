#pragma once

#include "engine/render/Texture.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine
{
enum class RenderTextureFormat
{
    RGBA8,
    // Needs EXT_color_buffer_float. Not filterable on every device: point filtering by default,
    // read it with texelFetch or nearest sampling.
    RGBA32F,
    // Half floats (11 significant bits): half the memory of RGBA32F where that precision does.
    // Renderable on ES 3.2 and with EXT_color_buffer_float; point filtering by default too.
    RGBA16F
};

// A texture that can be rendered into, with its framebuffer. With mipmaps, the chain is rebuilt
// when rendering into it ends (another target is set) or, at the latest, before it is next
// sampled or read. Linear data: no colour-space conversion anywhere.
class RenderTexture : public Texture
{
public:
    RenderTexture(int _Width, int _Height, RenderTextureFormat _Format = RenderTextureFormat::RGBA8,
                  bool _MipMaps = false, bool _DepthBuffer = false);
    ~RenderTexture() override;

    RenderTextureFormat GetFormat() const { return m_Format; }
    bool IsFloat() const { return m_Format != RenderTextureFormat::RGBA8; }
    // GPU memory of all its levels, the depth buffer left out.
    size_t GetByteSize() const;
    bool HasDepthBuffer() const { return m_DepthBuffer != 0; }
    GLuint GetFramebuffer() const { return m_Framebuffer; }
    // False when the driver rejects the framebuffer (logged once at creation).
    bool IsComplete() const { return m_Complete; }

    // Read-back of a rectangle of a mip level, rows from the bottom up. Whole level by default.
    // Float targets read exactly; 8-bit targets read as 0..1 steps of 1/255 through ReadTexels.
    std::vector<glm::vec4> ReadTexels(int _MipLevel = 0, int _X = 0, int _Y = 0, int _Width = -1,
                                      int _Height = -1) const;
    std::vector<glm::u8vec4> ReadTexels32(int _MipLevel = 0, int _X = 0, int _Y = 0, int _Width = -1,
                                          int _Height = -1) const;

    // Size of a mip level.
    int GetLevelWidth(int _Level) const;
    int GetLevelHeight(int _Level) const;

    // Rebuilds the mip chain now if rendering changed level 0 since it was last built.
    void UpdateMipMaps() const;
    void PrepareForSampling() const override { UpdateMipMaps(); }
    // Graphics marks a target whose level 0 it drew into.
    void MarkRendered() { m_MipsDirty = m_MipMaps; }

private:
    template <class T> std::vector<T> Read(int _MipLevel, int _X, int _Y, int _Width, int _Height, GLenum _Type) const;

    RenderTextureFormat m_Format;
    GLuint m_Framebuffer = 0;
    GLuint m_DepthBuffer = 0;
    bool m_Complete = false;
    mutable bool m_MipsDirty = false;
};
} // namespace engine
