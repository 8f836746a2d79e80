/*
 * Keeps an RGBA8 image in CPU memory and copies it to a GL texture on request. Files, single
 * pixels, fills and render texture readbacks all write to the same pixel array, and Apply sends
 * that array to level 0 and refreshes the mip chain. Changes therefore stay invisible to the GPU
 * until Apply runs. The constructor allocates every level first, because later uploads only
 * overwrite existing storage.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/SceneFences.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace engine
{
Texture2D::Texture2D(int _Width, int _Height, bool _MipChain)
    : Texture(_Width, _Height, _MipChain, FilterMode::BILINEAR),
      m_Pixels(static_cast<size_t>(_Width) * static_cast<size_t>(_Height), glm::u8vec4(0))
{
    glBindTexture(GL_TEXTURE_2D, m_Id);
    for (int level = 0; level < GetMipCount(); ++level)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, std::max(1, m_Width >> level), std::max(1, m_Height >> level), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampling();
    // ApplySampling has unbound the texture, but Apply binds it itself. This upload gives the new
    // storage defined contents, the zeros of m_Pixels.
    Apply(true);
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& _Path, std::string& _Error, bool _MipChain)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // The flag is state kept inside stb_image, so it is set before the load that depends on it.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for four channels whatever the file holds, which is what lets the bytes be
    // read as u8vec4 below.
    stbi_uc* data = stbi_load(_Path.c_str(), &width, &height, &channels, 4);
    if (!data)
    {
        _Error = _Path + ": cannot read image: " + stbi_failure_reason();
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(width, height, _MipChain);
    std::copy_n(reinterpret_cast<const glm::u8vec4*>(data), texture->m_Pixels.size(), texture->m_Pixels.begin());
    stbi_image_free(data);
    // The constructor uploaded only zeros, so the loaded pixels need an upload of their own.
    texture->Apply(true);
    return texture;
}

size_t Texture2D::IndexOf(int _X, int _Y) const
{
    // Clamping keeps the index in range for any input: in a texture 4 wide and 2 high, (5, 1)
    // becomes (3, 1), index 1 * 4 + 3 = 7.
    const int x = std::clamp(_X, 0, m_Width - 1);
    const int y = std::clamp(_Y, 0, m_Height - 1);
    return static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x);
}

glm::vec4 Texture2D::GetPixel(int _X, int _Y) const { return glm::vec4(m_Pixels[IndexOf(_X, _Y)]) / 255.0f; }

void Texture2D::SetPixel(int _X, int _Y, const glm::vec4& _Color)
{
    // Writes outside are dropped, unlike reads: IndexOf would clamp them and paint over the edge
    // texels.
    if (_X < 0 || _Y < 0 || _X >= m_Width || _Y >= m_Height)
        return;
    // Clamped before scaling so the byte cannot wrap, and rounded rather than cut: 0.25 * 255 =
    // 63.75 is stored as 64.
    m_Pixels[IndexOf(_X, _Y)] = glm::u8vec4(glm::round(glm::clamp(_Color, 0.0f, 1.0f) * 255.0f));
}

glm::u8vec4 Texture2D::GetPixel32(int _X, int _Y) const { return m_Pixels[IndexOf(_X, _Y)]; }

void Texture2D::SetPixel32(int _X, int _Y, const glm::u8vec4& _Color)
{
    if (_X < 0 || _Y < 0 || _X >= m_Width || _Y >= m_Height)
        return;
    m_Pixels[IndexOf(_X, _Y)] = _Color;
}

void Texture2D::SetPixels32(const std::vector<glm::u8vec4>& _Pixels)
{
    assert(_Pixels.size() == m_Pixels.size());
    // With asserts compiled out, a list of the wrong size still stays in bounds: a short one
    // leaves the remaining pixels as they were, and the excess of a long one is ignored.
    std::copy_n(_Pixels.begin(), std::min(_Pixels.size(), m_Pixels.size()), m_Pixels.begin());
}

void Texture2D::Fill(const glm::vec4& _Color)
{
    std::fill(m_Pixels.begin(), m_Pixels.end(), glm::u8vec4(glm::round(glm::clamp(_Color, 0.0f, 1.0f) * 255.0f)));
}

void Texture2D::Apply(bool _UpdateMipmaps)
{
    glBindTexture(GL_TEXTURE_2D, m_Id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
    // Without the update, the lower levels keep what they held before and no longer match level 0.
    if (m_MipMaps && _UpdateMipmaps)
    {
        // llvmpipe makes each level in a scene of its own, whose fences no sync of ours can hold
        // (SceneFences): there the levels are made here and uploaded, which ends no scene.
        if (SceneFences::IsEnabled())
            UploadMipLevels();
        else
            glGenerateMipmap(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture2D::UploadMipLevels() const
{
    // The level last made, and the source of the next one; width and height must always describe
    // it.
    std::vector<glm::u8vec4> level = m_Pixels;
    int width = m_Width;
    int height = m_Height;
    for (int mip = 1; mip < GetMipCount(); ++mip)
    {
        const int w = std::max(1, m_Width >> mip);
        const int h = std::max(1, m_Height >> mip);
        // A bilinear sample at each texel's centre, as a filtered blit of the level above does:
        // the mean of 2 x 2 texels where a side halves evenly.
        std::vector<glm::u8vec4> next(static_cast<size_t>(w) * static_cast<size_t>(h));
        const auto at = [&](int _X, int _Y)
        {
            // A side that is already 1 stays 1, and its second neighbour at index 1 falls back to
            // texel 0 here.
            _X = std::clamp(_X, 0, width - 1);
            _Y = std::clamp(_Y, 0, height - 1);
            return glm::vec4(level[static_cast<size_t>(_Y) * static_cast<size_t>(width) + static_cast<size_t>(_X)]);
        };
        for (int y = 0; y < h; ++y)
        {
            // Maps the centre of the new row into the rows above. From 4 rows to 2, row 0 gives
            // 0.5 * 4 / 2 - 0.5 = 0.5, an equal mix of rows 0 and 1. From 5 to 2 it gives 0.75, so
            // row 1 weighs three quarters.
            const float v = (static_cast<float>(y) + 0.5f) * static_cast<float>(height) / static_cast<float>(h) - 0.5f;
            const int y0 = static_cast<int>(std::floor(v));
            const float fy = v - static_cast<float>(y0);
            for (int x = 0; x < w; ++x)
            {
                const float u =
                    (static_cast<float>(x) + 0.5f) * static_cast<float>(width) / static_cast<float>(w) - 0.5f;
                const int x0 = static_cast<int>(std::floor(u));
                const float fx = u - static_cast<float>(x0);
                const glm::vec4 c = glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), fx),
                                             glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
                next[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    glm::u8vec4(glm::round(c));
            }
        }
        glTexSubImage2D(GL_TEXTURE_2D, mip, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        // Moved only after the upload has read it.
        level = std::move(next);
        width = w;
        height = h;
    }
}

void Texture2D::ReadPixels(const RenderTexture& _Source)
{
    ReadPixels(_Source, 0, 0, _Source.GetWidth(), _Source.GetHeight());
}

void Texture2D::ReadPixels(const RenderTexture& _Source, int _SrcX, int _SrcY, int _Width, int _Height, int _DestX,
                           int _DestY)
{
    // Cut the rectangle to the source and to this texture.
    const int x0 = std::max({_SrcX, 0, _SrcX - _DestX});
    const int y0 = std::max({_SrcY, 0, _SrcY - _DestY});
    // The last term is the source column that would land just past this texture's right edge.
    const int x1 = std::min({_SrcX + _Width, _Source.GetWidth(), _SrcX + m_Width - _DestX});
    const int y1 = std::min({_SrcY + _Height, _Source.GetHeight(), _SrcY + m_Height - _DestY});
    // Also catches a zero or negative size and rectangles wholly outside either texture.
    if (x1 <= x0 || y1 <= y0)
        return;
    const int w = x1 - x0;
    const int h = y1 - y0;
    // Shifts the target by as much as was cut off: _SrcX 10 with _DestX -3 starts at source column
    // 13 and lands on -3 + 3 = 0.
    const int dx = _DestX + (x0 - _SrcX);
    const int dy = _DestY + (y0 - _SrcY);

    if (_Source.IsFloat())
    {
        // Float texels may lie outside 0..1, so they go through SetPixel, which clamps and rounds
        // them.
        const std::vector<glm::vec4> texels = _Source.ReadTexels(0, x0, y0, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(dx + x, dy + y, texels[static_cast<size_t>(y * w + x)]);
        return;
    }
    const std::vector<glm::u8vec4> texels = _Source.ReadTexels32(0, x0, y0, w, h);
    // Both sides are 8-bit, so whole rows are copied; the cut above guarantees that each row fits.
    for (int y = 0; y < h; ++y)
        std::copy_n(texels.begin() + y * w, w, m_Pixels.begin() + static_cast<std::ptrdiff_t>(IndexOf(dx, dy + y)));
}
} // namespace engine
