/*
 * Creates and frees one GL texture name and turns the filter and wrap choices into sampling
 * parameters. The constructor makes only the name; a subclass allocates the storage and then calls
 * ApplySampling. Both setters store their choice and send the full set of parameters again.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cassert>

namespace engine
{
Texture::Texture(int _Width, int _Height, bool _MipMaps, FilterMode _Filter)
    : m_Width(_Width), m_Height(_Height), m_MipMaps(_MipMaps), m_Filter(_Filter)
{
    assert(_Width > 0 && _Height > 0);
    glGenTextures(1, &m_Id);
}

Texture::~Texture()
{
    if (m_Id)
        glDeleteTextures(1, &m_Id);
}

int Texture::GetMipCount() const
{
    if (!m_MipMaps)
        return 1;
    // The longer side decides: 256 x 64 halves eight times to reach 1, which gives 9 levels.
    int count = 1;
    for (int size = std::max(m_Width, m_Height); size > 1; size /= 2)
        ++count;
    return count;
}

void Texture::SetFilterMode(FilterMode _Mode)
{
    m_Filter = _Mode;
    ApplySampling();
}

void Texture::SetWrapMode(WrapMode _Mode)
{
    m_Wrap = _Mode;
    ApplySampling();
}

void Texture::ApplySampling()
{
    GLint minFilter = GL_NEAREST;
    GLint magFilter = GL_NEAREST;
    switch (m_Filter)
    {
    case FilterMode::POINT:
        minFilter = m_MipMaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        break;
    case FilterMode::BILINEAR:
        minFilter = m_MipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
        magFilter = GL_LINEAR;
        break;
    case FilterMode::TRILINEAR:
        minFilter = m_MipMaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        magFilter = GL_LINEAR;
        break;
    }
    GLint wrap = GL_CLAMP_TO_EDGE;
    if (m_Wrap == WrapMode::REPEAT)
        wrap = GL_REPEAT;
    else if (m_Wrap == WrapMode::MIRROR)
        wrap = GL_MIRRORED_REPEAT;

    glBindTexture(GL_TEXTURE_2D, m_Id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // GL's default maximum level is far beyond the chain, and a mipmapped filter would then find
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GetMipCount() - 1);
    // Leaves nothing bound, so a caller that goes on to upload must bind again.
    glBindTexture(GL_TEXTURE_2D, 0);
}
} // namespace engine
