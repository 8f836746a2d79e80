#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class Texture2D;

// Square pages of glyph coverage, filled shelf by shelf. The pixels live on the CPU; a page's
// texture is made and refreshed only when it is asked for, so glyphs can be laid out without GL.
class GlyphAtlas
{
public:
    static constexpr int c_PageSize = 1024;

    struct Placement
    {
        int page = -1;
        glm::ivec2 origin{0}; // bottom left texel
    };

    // Copies a coverage bitmap given top row first; a new page is opened when the current one is
    // full. A bitmap larger than a page is refused (page -1).
    static Placement Add(int _Width, int _Height, const uint8_t* _Rows, int _Pitch);
    static int GetPageCount();
    // The page as an RGBA texture, white with the coverage in alpha; uploaded when it changed.
    // Glyphs drawn texel on pixel look the same sampled nearest, which costs llvmpipe a third
    // less per pixel than bilinear: _Nearest sets the filter for the draws that follow.
    static const Texture2D* GetTexture(int _Page, bool _Nearest = false);
    // Coverage of one texel, row 0 at the bottom (tests).
    static uint8_t GetCoverage(int _Page, int _X, int _Y);

private:
    struct Page
    {
        std::vector<uint8_t> coverage = std::vector<uint8_t>(static_cast<size_t>(c_PageSize) * c_PageSize, 0);
        std::unique_ptr<Texture2D> texture;
        bool dirty = true;
        int shelfY = 0;
        int shelfHeight = 0;
        int cursorX = 0;
    };
    static std::vector<std::unique_ptr<Page>>& Pages();
};
} // namespace engine
