/*
 * Turns UTF-8 text into characters with pen positions. LayoutText decodes the text, cuts it into
 * paragraphs at newlines, makes one or more measured lines of each, and then places the lines as
 * one block by the anchor's fractions. Measuring and placing must add up the same kerning and
 * advances at the same clamped size, or aligned lines would sit off their place.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
constexpr uint32_t c_Replacement = 0xFFFD;

struct Line
{
    std::vector<uint32_t> codepoints;
    float width = 0.0f;
};

// The kerning before a glyph plus its own advance; a _Previous of 0 marks the start of a line,
// where there is nothing to kern against.
float Advance(Font& _Font, uint32_t _Previous, uint32_t _Codepoint, int _Size)
{
    const float kerning = _Previous ? _Font.GetKerning(_Previous, _Codepoint, _Size) : 0.0f;
    return kerning + _Font.GetGlyph(_Codepoint, _Size).advance;
}

float MeasureWidth(Font& _Font, const std::vector<uint32_t>& _Codepoints, int _Size)
{
    float width = 0.0f;
    uint32_t previous = 0;
    for (uint32_t codepoint : _Codepoints)
    {
        width += Advance(_Font, previous, codepoint, _Size);
        previous = codepoint;
    }
    return width;
}

// Greedy breaking at spaces; a single word wider than the box keeps its own line.
void WrapParagraph(Font& _Font, const std::vector<uint32_t>& _Paragraph, float _MaxWidth, int _Size,
                   std::vector<Line>& _Lines)
{
    Line current;
    size_t start = 0;
    // The <= lets a trailing space count as one last empty word, so the space stays in the line.
    // Stepping past the end by one then stops the loop.
    while (start <= _Paragraph.size())
    {
        size_t end = start;
        while (end < _Paragraph.size() && _Paragraph[end] != ' ')
            ++end;
        std::vector<uint32_t> candidate = current.codepoints;
        // The space is put back only between words, so a line drops its leading spaces, while
        // repeated spaces inside it survive as empty words.
        if (!candidate.empty())
            candidate.push_back(' ');
        candidate.insert(candidate.end(), _Paragraph.begin() + static_cast<ptrdiff_t>(start),
                         _Paragraph.begin() + static_cast<ptrdiff_t>(end));
        // Measured anew as a whole, since kerning on both sides of the added space counts too.
        const float width = MeasureWidth(_Font, candidate, _Size);
        // With words 40 wide, spaces 10 and no kerning, a box of 100 takes two words (90); a third
        // would make 140, so it starts the next line.
        if (width > _MaxWidth && !current.codepoints.empty())
        {
            _Lines.push_back(current);
            current.codepoints.assign(_Paragraph.begin() + static_cast<ptrdiff_t>(start),
                                      _Paragraph.begin() + static_cast<ptrdiff_t>(end));
            current.width = MeasureWidth(_Font, current.codepoints, _Size);
        }
        else
        {
            current.codepoints = std::move(candidate);
            current.width = width;
        }
        start = end + 1;
    }
    _Lines.push_back(current);
}
} // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& _Text)
{
    std::vector<uint32_t> result;
    // Enough for any input: each pass uses at least one byte and adds one code point.
    result.reserve(_Text.size());
    for (size_t i = 0; i < _Text.size();)
    {
        const auto byte = static_cast<unsigned char>(_Text[i]);
        int length = 0;
        uint32_t codepoint = 0;
        if (byte < 0x80)
        {
            length = 1;
            codepoint = byte;
        }
        else if ((byte & 0xE0) == 0xC0)
        {
            length = 2;
            codepoint = byte & 0x1F;
        }
        else if ((byte & 0xF0) == 0xE0)
        {
            length = 3;
            codepoint = byte & 0x0F;
        }
        else if ((byte & 0xF8) == 0xF0)
        {
            length = 4;
            codepoint = byte & 0x07;
        }
        // Length stays 0 for a byte that cannot start a sequence; the sum catches a sequence cut
        // off by the end of the text before its bytes are read.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= _Text.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(_Text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            result.push_back(c_Replacement);
            // Only one byte is skipped, so a good character after a broken lead byte is still
            // read: E2 41 gives the replacement and then 'A'.
            ++i;
            continue;
        }
        result.push_back(codepoint);
        i += static_cast<size_t>(length);
    }
    return result;
}

TextLayoutResult LayoutText(Font& _Font, const std::string& _Text, const TextLayoutSettings& _Settings)
{
    TextLayoutResult result;
    const int size = std::clamp(_Settings.pixelSize, 1, Font::c_MaxPixelSize);
    const std::vector<uint32_t> codepoints = DecodeUtf8(_Text);

    std::vector<Line> lines;
    std::vector<uint32_t> paragraph;
    // The extra turn at the end closes the last paragraph. Empty text thus still has one line,
    // which keeps lines.size() - 1 below from wrapping around, and a final newline adds an empty
    // line.
    for (size_t i = 0; i <= codepoints.size(); ++i)
    {
        if (i < codepoints.size() && codepoints[i] != '\n')
        {
            // Dropped so that "\r\n" breaks a line once and leaves no stray glyph.
            if (codepoints[i] != '\r')
                paragraph.push_back(codepoints[i]);
            continue;
        }
        if (_Settings.wrap && _Settings.boxSize.x > 0.0f)
            WrapParagraph(_Font, paragraph, _Settings.boxSize.x, size, lines);
        else
            lines.push_back({paragraph, MeasureWidth(_Font, paragraph, size)});
        paragraph.clear();
    }

    const Font::Metrics metrics = _Font.GetMetrics(size);
    const float lineStep = metrics.lineHeight * _Settings.lineSpacing;
    // From the first line's ascender to the last one's descender: ascender 30, descender -10, step
    // 45 and three lines give 30 + 10 + 90 = 130.
    const float blockHeight =
        metrics.ascender - metrics.descender + lineStep * static_cast<float>(lines.size() - 1);
    const float horizontal = HorizontalFraction(_Settings.anchor);
    const float vertical = VerticalFraction(_Settings.anchor);
    // The block's top edge: at the box's top, centred, or the block's height above the bottom.
    const float top = blockHeight + (_Settings.boxSize.y - blockHeight) * vertical;

    result.lineCount = static_cast<int>(lines.size());
    result.extent.y = blockHeight;
    for (size_t l = 0; l < lines.size(); ++l)
    {
        const Line& line = lines[l];
        result.extent.x = std::max(result.extent.x, line.width);
        // Negative for a line wider than the box: 120 in a box of 100, centred, starts at -10 and
        // overhangs both sides equally.
        float penX = (_Settings.boxSize.x - line.width) * horizontal;
        // For that block of 130 centred in a box 200 high, top is 165 and the baselines are 135,
        // 90 and 45.
        const float baseline = std::round(top - metrics.ascender - lineStep * static_cast<float>(l));
        uint32_t previous = 0;
        for (uint32_t codepoint : line.codepoints)
        {
            if (previous)
                penX += _Font.GetKerning(previous, codepoint, size);
            // Only the stored position is rounded; penX keeps its fraction, so rounding errors do
            // not add up along the line.
            result.characters.push_back({codepoint, glm::vec2(std::round(penX), baseline)});
            penX += _Font.GetGlyph(codepoint, size).advance;
            previous = codepoint;
        }
    }
    return result;
}
} // namespace engine
