/*
 * Packs glyph bitmaps into pages held in memory and copies a page to its texture on demand. Add
 * writes to the last page and marks it dirty, and GetTexture uploads when it finds that mark, so
 * many glyphs added between two draws cost one upload. The pages are shared by all callers and
 * dropped together when the GL context is released, after which earlier placements no longer hold.
 */
#include "engine/ui/GlyphAtlas.h"

#include "engine/render/GLContext.h"
#include "engine/render/Texture2D.h"

#include <glm/vec4.hpp>

namespace engine
{
namespace
{
// Gap around each glyph so bilinear sampling never reads a neighbour.
constexpr int c_Padding = 2;
} // namespace

std::vector<std::unique_ptr<GlyphAtlas::Page>>& GlyphAtlas::Pages()
{
    static std::vector<std::unique_ptr<Page>> s_Pages;
    // Fonts drop the places of their glyphs at the same time (Font::Get).
    static const Subscription s_Release = GLContext::onRelease.Listen([] { s_Pages.clear(); });
    return s_Pages;
}

GlyphAtlas::Placement GlyphAtlas::Add(int _Width, int _Height, const uint8_t* _Rows, int _Pitch)
{
    // The padding is split evenly around the glyph: a 20x30 bitmap takes a 22x32 cell and, on a
    // fresh page, starts at texel (1, 1).
    const int width = _Width + c_Padding;
    const int height = _Height + c_Padding;
    if (width > c_PageSize || height > c_PageSize)
        return {};
    auto& pages = Pages();
    if (pages.empty())
        pages.push_back(std::make_unique<Page>());
    Page* page = pages.back().get();
    // When the width runs out, the next shelf starts above the tallest cell of this one: cells 32
    // and 40 high move shelfY up by 40.
    if (page->cursorX + width > c_PageSize)
    {
        page->shelfY += page->shelfHeight;
        page->shelfHeight = 0;
        page->cursorX = 0;
    }
    // A new page starts with its cursor and shelf at zero. Space left on the old page stays
    // unused, as only the last page is filled.
    if (page->shelfY + height > c_PageSize)
    {
        pages.push_back(std::make_unique<Page>());
        page = pages.back().get();
    }
    Placement placement;
    placement.page = static_cast<int>(pages.size()) - 1;
    placement.origin = glm::ivec2(page->cursorX + c_Padding / 2, page->shelfY + c_Padding / 2);
    for (int row = 0; row < _Height; ++row)
    {
        // The bitmap comes top row first; the page keeps row 0 at the bottom, as textures do.
        const uint8_t* source = _Rows + static_cast<ptrdiff_t>(row) * _Pitch;
        // With 3 rows and origin.y at 1, source row 0 lands on y 3 and row 2 on y 1.
        const int y = placement.origin.y + _Height - 1 - row;
        uint8_t* target = page->coverage.data() + static_cast<size_t>(y) * c_PageSize + placement.origin.x;
        for (int x = 0; x < _Width; ++x)
            target[x] = source[x];
    }
    page->cursorX += width;
    page->shelfHeight = std::max(page->shelfHeight, height);
    page->dirty = true;
    return placement;
}

int GlyphAtlas::GetPageCount() { return static_cast<int>(Pages().size()); }

const Texture2D* GlyphAtlas::GetTexture(int _Page, bool _Nearest)
{
    auto& pages = Pages();
    if (_Page < 0 || _Page >= static_cast<int>(pages.size()))
        return nullptr;
    Page& page = *pages[_Page];
    if (!page.texture)
    {
        page.texture = std::make_unique<Texture2D>(c_PageSize, c_PageSize, false);
        page.texture->SetFilterMode(FilterMode::BILINEAR);
        page.dirty = true;
    }
    if (page.dirty)
    {
        std::vector<glm::u8vec4> pixels(page.coverage.size());
        // Colour stays white even where coverage is 0, so bilinear filtering at an edge blends
        // alpha alone and brings in no dark fringe.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = glm::u8vec4(255, 255, 255, page.coverage[i]);
        page.texture->SetPixels32(pixels);
        page.texture->Apply(false);
        page.dirty = false;
    }
    const FilterMode filter = _Nearest ? FilterMode::POINT : FilterMode::BILINEAR;
    if (page.texture->GetFilterMode() != filter)
        page.texture->SetFilterMode(filter);
    return page.texture.get();
}

uint8_t GlyphAtlas::GetCoverage(int _Page, int _X, int _Y)
{
    const auto& pages = Pages();
    if (_Page < 0 || _Page >= static_cast<int>(pages.size()) || _X < 0 || _Y < 0 || _X >= c_PageSize ||
        _Y >= c_PageSize)
        return 0;
    return pages[_Page]->coverage[static_cast<size_t>(_Y) * c_PageSize + _X];
}
} // namespace engine
