#pragma once

#include "engine/render/GL.h"

namespace engine
{
enum class FilterMode
{
    POINT,
    BILINEAR,
    // Bilinear within and between mip levels; bilinear for textures without mips.
    TRILINEAR
};

enum class WrapMode
{
    REPEAT,
    CLAMP,
    MIRROR
};

// A 2D GL texture: the common part of Texture2D and RenderTexture, which materials bind.
// Owns its GL name; not copyable. Texel (0, 0) is the bottom left one, as in GL.
class Texture
{
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    GLuint GetId() const { return m_Id; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool HasMipMaps() const { return m_MipMaps; }
    int GetMipCount() const;

    FilterMode GetFilterMode() const { return m_Filter; }
    void SetFilterMode(FilterMode _Mode);
    WrapMode GetWrapMode() const { return m_Wrap; }
    void SetWrapMode(WrapMode _Mode);

    // Called before a material binds it: render textures finish a pending mip rebuild here.
    virtual void PrepareForSampling() const {}

protected:
    Texture(int _Width, int _Height, bool _MipMaps, FilterMode _Filter);
    void ApplySampling();

    GLuint m_Id = 0;
    int m_Width;
    int m_Height;
    bool m_MipMaps;
    FilterMode m_Filter;
    WrapMode m_Wrap = WrapMode::CLAMP;
};
} // namespace engine
