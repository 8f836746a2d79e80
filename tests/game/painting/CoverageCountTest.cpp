#include "game/painting/CoverageCount.h"

#include <gtest/gtest.h>

#include <random>

using Velvik::CoverageCount;
using Rect = engine::AsyncReadback::Rect;

namespace
{
// The count texel by texel: the strongest channel (the first of equal ones) above one half, on
// surface texels only.
glm::uvec4 Expected(const std::vector<uint8_t>& _Texels, const std::vector<uint8_t>& _Surface, int _Edge, int _TileX,
                    int _TileY)
{
    glm::uvec4 counts(0u);
    const int n = CoverageCount::c_Run;
    for (int y = _TileY * n; y < (_TileY + 1) * n; ++y)
        for (int x = _TileX * n; x < (_TileX + 1) * n; ++x)
        {
            const size_t at = static_cast<size_t>(y * _Edge + x);
            const uint8_t* texel = &_Texels[4 * at];
            int channel = 0;
            for (int c = 1; c < 4; ++c)
                if (texel[c] > texel[channel])
                    channel = c;
            if (_Surface[at] && texel[channel] > 127)
                ++counts[channel];
        }
    return counts;
}

// The bytes a read-back of _Rects gives: rectangle after rectangle, row by row.
std::vector<uint8_t> ReadBack(const std::vector<uint8_t>& _Texels, int _Edge, const std::vector<Rect>& _Rects)
{
    const int n = CoverageCount::c_Run;
    std::vector<uint8_t> bytes;
    for (const Rect& rect : _Rects)
        for (int y = rect.y * n; y < (rect.y + rect.height) * n; ++y)
        {
            const auto row = _Texels.begin() + 4 * (y * _Edge + rect.x * n);
            bytes.insert(bytes.end(), row, row + 4 * rect.width * n);
        }
    return bytes;
}
} // namespace

// Every tile of a few rectangles counted as texel by texel, on paint where several channels are
// above one half or equal (the cases the fast path hands over), on surfaces that change from
// texel to texel, and on plain one-channel paint.
TEST(CoverageCountTest, TilesAreCountedAsTexelByTexel)
{
    struct Case
    {
        const char* name;
        // The values a channel takes, drawn at random; the share of surface texels; whether one
        // channel of each texel is then set to full (paint as splats leave it).
        std::vector<uint8_t> values;
        double surface;
        bool plain;
    };
    const Case cases[] = {
        {"values about one half, ties among them", {0, 100, 127, 128, 129, 200, 255}, 0.7, false},
        {"one channel above one half", {0, 60, 127}, 0.5, true},
        {"whole surface", {0, 128, 255}, 1.0, false},
    };
    const int edge = 64;
    const std::vector<Rect> rects = {{0, 0, 4, 1}, {1, 1, 2, 2}, {3, 3, 1, 1}};
    std::mt19937 random(5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> texels(static_cast<size_t>(edge * edge * 4));
        std::vector<uint8_t> surface(static_cast<size_t>(edge * edge));
        std::uniform_int_distribution<size_t> pick(0, c.values.size() - 1);
        std::bernoulli_distribution covered(c.surface);
        for (uint8_t& value : texels)
            value = c.values[pick(random)];
        for (size_t i = 0; i < surface.size(); ++i)
        {
            surface[i] = covered(random) ? 1 : 0;
            if (c.plain)
                texels[4 * i + random() % 4] = 255;
        }
        std::vector<glm::uvec4> counts;
        const std::vector<uint8_t> bytes = ReadBack(texels, edge, rects);
        EXPECT_EQ(CoverageCount::Count(bytes.data(), rects, surface, edge, counts), bytes.size() / 4);
        size_t at = 0;
        for (const Rect& rect : rects)
            for (int y = rect.y; y < rect.y + rect.height; ++y)
                for (int x = rect.x; x < rect.x + rect.width; ++x)
                {
                    ASSERT_LT(at, counts.size());
                    EXPECT_EQ(counts[at], Expected(texels, surface, edge, x, y)) << "tile " << x << ", " << y;
                    ++at;
                }
        EXPECT_EQ(at, counts.size());
    }
}
