/*
 * Finds a font file through fontconfig, opens it with FreeType and rasterises glyphs into
 * GlyphAtlas as they are asked for. Font::Get keeps one shared Font per family and weight, and
 * each Font caches its glyphs by code point, clamped size and clamped outline. A face has one
 * active pixel size at a time, so glyph, kerning and metric calls go through SetSize before they
 * read from it. When the GL context is released both caches are emptied, and later requests build
 * them again.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/ui/GlyphAtlas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>

namespace engine
{
namespace
{
// One FreeType library serves all faces and is created on first use. It is null if FreeType fails
// to start, which Font::Get checks before opening a face.
FT_Library Library()
{
    static FT_Library s_Library = [] {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
        return library;
    }();
    return s_Library;
}

// The file and face index fontconfig matches best; empty when it finds none.
std::pair<std::string, int> MatchFile(const std::string& _Family, bool _Bold)
{
    if (!FcInit())
        return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(_Family.c_str()));
    if (!pattern)
        return {};
    FcPatternAddInteger(pattern, FC_WEIGHT, _Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions have to run before FcFontMatch: the first applies the configuration's
    // rules, the second fills in what the pattern leaves unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::pair<std::string, int> found;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    {
        // The path is copied because fontconfig's string belongs to match, which is destroyed
        // below.
        found.first = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            found.second = index;
    }
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}

FT_Face AsFace(void* _Face) { return static_cast<FT_Face>(_Face); }
} // namespace

Font::~Font()
{
    if (m_Stroker)
        FT_Stroker_Done(static_cast<FT_Stroker>(m_Stroker));
    if (m_Face)
        FT_Done_Face(AsFace(m_Face));
}

std::shared_ptr<Font> Font::Get(const std::string& _Family, bool _Bold)
{
    static std::map<std::pair<std::string, bool>, std::shared_ptr<Font>> s_Fonts;
    // Their glyphs name places in the atlas pages, which go with the GL context.
    static const Subscription s_Release = GLContext::onRelease.Listen(
        []
        {
            // A Font still held through a shared_ptr outlives the map, so its glyphs are cleared
            // here too; otherwise they would go on naming pages that are gone.
            for (auto& [key, font] : s_Fonts)
                if (font)
                    font->m_Glyphs.clear();
            s_Fonts.clear();
        });
    const auto key = std::make_pair(_Family, _Bold);
    if (const auto it = s_Fonts.find(key); it != s_Fonts.end())
        return it->second;

    std::shared_ptr<Font> font;
    const auto [file, index] = MatchFile(_Family, _Bold);
    FT_Face face = nullptr;
    if (Library() && !file.empty() && FT_New_Face(Library(), file.c_str(), index, &face) == 0)
    {
        font.reset(new Font());
        font->m_File = file;
        font->m_Face = face;
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(Library(), &stroker) == 0)
            font->m_Stroker = stroker;
    }
    else
        Log::Error("No font file found for \"" + _Family + "\"" + (_Bold ? " bold" : "") +
                   (file.empty() ? " (fontconfig matched none)" : " (FreeType cannot open " + file + ")") +
                   "; its text is not drawn");
    // A null result is stored as well, so a failed request is neither searched for nor logged
    // again until the map is cleared.
    s_Fonts[key] = font;
    return font;
}

bool Font::SetSize(int _PixelSize)
{
    // m_CurrentSize starts at 0 and callers pass at least 1, so the first call always reaches
    // FreeType.
    if (m_CurrentSize == _PixelSize)
        return true;
    if (FT_Set_Pixel_Sizes(AsFace(m_Face), 0, static_cast<FT_UInt>(_PixelSize)) != 0)
        return false;
    m_CurrentSize = _PixelSize;
    return true;
}

const Font::Glyph& Font::GetGlyph(uint32_t _Codepoint, int _PixelSize, int _OutlinePixels)
{
    const int size = std::clamp(_PixelSize, 1, c_MaxPixelSize);
    const int outline = std::clamp(_OutlinePixels, 0, c_MaxOutline);
    const auto key = std::make_tuple(_Codepoint, size, outline);
    if (const auto it = m_Glyphs.find(key); it != m_Glyphs.end())
        return it->second;

    // The entry is made before anything can fail, so a glyph that cannot be loaded is cached with
    // page -1 and not tried again. Inserting into a std::map leaves references to other entries
    // valid, so the returned one holds until the glyphs are cleared.
    Glyph& glyph = m_Glyphs[key];
    FT_Face face = AsFace(m_Face);
    if (!SetSize(size))
        return glyph;
    // A code point the face lacks gives index 0, the font's missing-glyph shape, and carries on
    // from there.
    const FT_UInt index = FT_Get_Char_Index(face, _Codepoint);
    // Light hinting keeps the shapes true to the design while snapping them vertically to pixels;
    // the stroker needs outlines, not embedded bitmaps.
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0)
        return glyph;
    // The advance is 16.16 fixed point, so 786432 becomes 12.0 pixels. It is read before stroking,
    // so an outlined glyph advances as far as the plain one.
    glyph.advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;

    FT_Glyph image = nullptr;
    if (FT_Get_Glyph(face->glyph, &image) != 0)
        return glyph;
    if (outline > 0 && m_Stroker)
    {
        FT_Stroker stroker = static_cast<FT_Stroker>(m_Stroker);
        // The radius is in 26.6 fixed point: an outline of 3 pixels is passed as 192.
        FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // The flags ask for the outer border and let FreeType free the glyph it replaces.
        FT_Glyph_StrokeBorder(&image, stroker, false, true);
    }
    // On success the outline glyph is freed and image points to the bitmap; on failure image is
    // unchanged. FT_Done_Glyph below fits both cases.
    if (FT_Glyph_To_Bitmap(&image, FT_RENDER_MODE_NORMAL, nullptr, true) == 0)
    {
        const FT_BitmapGlyph bitmap = reinterpret_cast<FT_BitmapGlyph>(image);
        const FT_Bitmap& pixels = bitmap->bitmap;
        glyph.size = glm::ivec2(static_cast<int>(pixels.width), static_cast<int>(pixels.rows));
        // top is the height of the bitmap's upper edge above the baseline, so a top of 10 with 14
        // rows puts the bottom at -4, below the baseline.
        glyph.offset = glm::ivec2(bitmap->left, bitmap->top - static_cast<int>(pixels.rows));
        if (glyph.size.x > 0 && glyph.size.y > 0 && pixels.pixel_mode == FT_PIXEL_MODE_GRAY)
        {
            const GlyphAtlas::Placement placement =
                GlyphAtlas::Add(glyph.size.x, glyph.size.y, pixels.buffer, pixels.pitch);
            // If the atlas refuses the bitmap, page stays -1 but the advance is kept, so the pen
            // still moves on.
            if (placement.page >= 0)
            {
                const float page = static_cast<float>(GlyphAtlas::c_PageSize);
                glyph.page = placement.page;
                glyph.uvMin = glm::vec2(placement.origin) / page;
                glyph.uvMax = glm::vec2(placement.origin + glyph.size) / page;
            }
        }
    }
    FT_Done_Glyph(image);
    return glyph;
}

float Font::GetKerning(uint32_t _Left, uint32_t _Right, int _PixelSize)
{
    FT_Face face = AsFace(m_Face);
    if (!FT_HAS_KERNING(face) || !SetSize(std::clamp(_PixelSize, 1, c_MaxPixelSize)))
        return 0.0f;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, _Left), FT_Get_Char_Index(face, _Right), FT_KERNING_UNFITTED,
                       &delta) != 0)
        return 0.0f;
    // Unfitted kerning keeps fractions of a pixel in 26.6 form: -96 becomes -1.5.
    return static_cast<float>(delta.x) / 64.0f;
}

Font::Metrics Font::GetMetrics(int _PixelSize)
{
    Metrics metrics;
    if (!SetSize(std::clamp(_PixelSize, 1, c_MaxPixelSize)))
        return metrics;
    // These figures belong to the face's active size, which is why SetSize comes first; if it
    // fails, the metrics stay zero.
    const FT_Size_Metrics& size = AsFace(m_Face)->size->metrics;
    metrics.ascender = static_cast<float>(size.ascender) / 64.0f;
    metrics.descender = static_cast<float>(size.descender) / 64.0f;
    metrics.lineHeight = static_cast<float>(size.height) / 64.0f;
    return metrics;
}
} // namespace engine
