#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace engine
{
// A system font face found through fontconfig and rasterised by FreeType into the glyph atlas,
// at exactly the pixel size asked for (so text is crisp at any screen size), plain or as an
// outline of a given width drawn behind the plain glyph. Pixel units, y up.
class Font
{
public:
    struct Glyph
    {
        // From the pen position on the baseline to the bitmap's bottom left corner.
        glm::ivec2 offset{0};
        glm::ivec2 size{0};
        float advance = 0.0f;
        // -1 when the glyph has no pixels (a space) or could not be placed.
        int page = -1;
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
    };

    struct Metrics
    {
        float ascender = 0.0f;
        // Below the baseline, so negative.
        float descender = 0.0f;
        float lineHeight = 0.0f;
    };

    static constexpr int c_MaxPixelSize = 512;
    static constexpr int c_MaxOutline = 32;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The face fontconfig matches best for a family ("DejaVu Sans") and weight, opened once per
    // request. Null, logged once, when no font file can be opened.
    static std::shared_ptr<Font> Get(const std::string& _Family, bool _Bold);

    const std::string& GetFile() const { return m_File; }
    // Sizes are clamped to [1, c_MaxPixelSize] and outlines to [0, c_MaxOutline].
    const Glyph& GetGlyph(uint32_t _Codepoint, int _PixelSize, int _OutlinePixels = 0);
    float GetKerning(uint32_t _Left, uint32_t _Right, int _PixelSize);
    Metrics GetMetrics(int _PixelSize);

private:
    Font() = default;
    bool SetSize(int _PixelSize);

    std::string m_File;
    void* m_Face = nullptr;
    void* m_Stroker = nullptr;
    int m_CurrentSize = 0;
    std::map<std::tuple<uint32_t, int, int>, Glyph> m_Glyphs;
};
} // namespace engine
