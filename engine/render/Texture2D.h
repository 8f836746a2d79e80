#pragma once

#include "engine/render/Texture.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class RenderTexture;

// An RGBA 8-bit texture with a CPU copy of its pixels. SetPixel and ReadPixels change only the
// CPU copy; Apply uploads it. Pixels are stored row by row from the bottom row up.
class Texture2D : public Texture
{
public:
    // Starts fully transparent black.
    Texture2D(int _Width, int _Height, bool _MipChain = false);

    // Loads a PNG (or any format stb_image reads), flipped so row 0 is the bottom. Null after
    // _Error names the file and the fault.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::string& _Path, std::string& _Error,
                                                   bool _MipChain = true);

    // Coordinates outside the texture are clamped to its edge.
    glm::vec4 GetPixel(int _X, int _Y) const;
    void SetPixel(int _X, int _Y, const glm::vec4& _Color);
    glm::u8vec4 GetPixel32(int _X, int _Y) const;
    void SetPixel32(int _X, int _Y, const glm::u8vec4& _Color);
    const std::vector<glm::u8vec4>& GetPixels32() const { return m_Pixels; }
    void SetPixels32(const std::vector<glm::u8vec4>& _Pixels);
    void Fill(const glm::vec4& _Color);

    // Uploads the CPU pixels; regenerates the mip chain when it has one and _UpdateMipmaps is set.
    void Apply(bool _UpdateMipmaps = true);

    // Copies a rectangle of _Source's level 0 into the CPU pixels at (_DestX, _DestY). Float
    // sources are clamped to 0..1 and rounded to 8 bits. The rectangle is cut to both textures.
    void ReadPixels(const RenderTexture& _Source, int _SrcX, int _SrcY, int _Width, int _Height, int _DestX = 0,
                    int _DestY = 0);
    void ReadPixels(const RenderTexture& _Source);

private:
    size_t IndexOf(int _X, int _Y) const;
    // Every level below the first, filtered from the one above on the CPU (texture bound).
    void UploadMipLevels() const;

    std::vector<glm::u8vec4> m_Pixels;
};
} // namespace engine
