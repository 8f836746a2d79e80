/*
 * Checks the generated splat atlas first as plain numbers, then as the texture and field value
 * that carry its name. One test cuts the strengths into sixteen cells and measures margin, painted
 * share, soft rim, outline and likeness to the other cells. The other creates a GL context,
 * fetches the texture by name, compares a texel with freshly generated strengths and reads the
 * same name as a field.
 */
#include "GLTestContext.h"

#include "engine/assets/LoadContext.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Resources.h"
#include "engine/render/SplatAtlas.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace
{
constexpr int c_Cell = SplatAtlas::c_DefaultCellSize;
// Texels in one row of the whole atlas, the stride for indexing it.
constexpr int c_Width = c_Cell * SplatAtlas::c_Columns;

// One cell's strengths, row by row from its bottom.
std::vector<float> Cell(const std::vector<float>& _Atlas, int _Index)
{
    // The remainder of the index gives the column and the quotient the row, so index 5 with four
    // columns starts one cell right and one cell up.
    std::vector<float> cell;
    const int x0 = (_Index % SplatAtlas::c_Columns) * c_Cell;
    const int y0 = (_Index / SplatAtlas::c_Columns) * c_Cell;
    for (int y = 0; y < c_Cell; ++y)
        for (int x = 0; x < c_Cell; ++x)
            cell.push_back(_Atlas[static_cast<size_t>((y0 + y) * c_Width + x0 + x)]);
    return cell;
}

// Share of texels painted (over one half) in one cell but not in the other.
float Difference(const std::vector<float>& _A, const std::vector<float>& _B)
{
    // Counts the union and the mismatches: 0 means the same shape, 1 no overlap. Two shapes of 100
    // texels sharing 60 have a union of 140 and 80 mismatches, about 0.57. Both cells must have
    // the same size.
    int inEither = 0;
    int inOne = 0;
    for (size_t i = 0; i < _A.size(); ++i)
    {
        const bool a = _A[i] > 0.5f, b = _B[i] > 0.5f;
        inEither += (a || b) ? 1 : 0;
        inOne += (a != b) ? 1 : 0;
    }
    // Two cells with nothing painted count as alike, which also avoids dividing by zero.
    return inEither ? static_cast<float>(inOne) / static_cast<float>(inEither) : 0.0f;
}
} // namespace

TEST(SplatAtlasTest, SixteenDistinctIrregularSplatsWithSoftEdgesInsideTheirCells)
{
    const std::vector<float> atlas = SplatAtlas::GenerateStrengths();
    // Stops the test on a wrong size, since cutting out cells would otherwise read past the end.
    ASSERT_EQ(atlas.size(), static_cast<size_t>(c_Width * c_Cell * SplatAtlas::c_Rows));
    std::vector<std::vector<float>> cells;
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE("cell " + std::to_string(i));
        cells.push_back(Cell(atlas, i));
        const std::vector<float>& cell = cells.back();
        int painted = 0;
        int soft = 0;
        int rim = 0;
        // Sums the positions of painted texels here and becomes their mean after the loops.
        glm::vec2 centre(0.0f);
        for (int y = 0; y < c_Cell; ++y)
            for (int x = 0; x < c_Cell; ++x)
            {
                const float s = cell[static_cast<size_t>(y * c_Cell + x)];
                painted += s > 0.5f ? 1 : 0;
                soft += (s > 0.05f && s < 0.95f) ? 1 : 0;
                if (s > 0.5f)
                    centre += glm::vec2(x, y);
                // Nothing within three texels of the cell edge: filtering never mixes two cells.
                if (std::min({x, y, c_Cell - 1 - x, c_Cell - 1 - y}) < 3)
                    rim += s > 0.0f ? 1 : 0;
            }
        EXPECT_EQ(rim, 0);
        const float share = static_cast<float>(painted) / static_cast<float>(c_Cell * c_Cell);
        EXPECT_GT(share, 0.06f);
        EXPECT_LT(share, 0.6f);
        // A soft rim: a band of partial strength, not a hard cut-out.
        EXPECT_GT(soft, painted / 12) << soft << " soft texels for " << painted << " painted";
        // Irregular: a disc of the same area around the same centre misses a good part of it.
        centre /= static_cast<float>(painted);
        // From area = pi x radius squared: 1000 painted texels give a radius of about 17.8.
        const float radius = std::sqrt(static_cast<float>(painted) / 3.14159265f);
        std::vector<float> disc(cell.size(), 0.0f);
        for (int y = 0; y < c_Cell; ++y)
            for (int x = 0; x < c_Cell; ++x)
                disc[static_cast<size_t>(y * c_Cell + x)] = glm::distance(glm::vec2(x, y), centre) < radius ? 1.0f : 0.0f;
        EXPECT_GT(Difference(cell, disc), 0.12f);
    }
    // Takes each pair once, 120 comparisons for sixteen cells.
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_GT(Difference(cells[i], cells[j]), 0.2f) << "cells " << i << " and " << j << " look alike";
}

TEST(SplatAtlasTest, TheResourceIsTheAtlasMadeOnceAndFieldsNameIt)
{
    engine_test::GLTestContext::Ensure();
    const std::shared_ptr<Texture2D> splats = Resources::GetTexture("splats");
    ASSERT_TRUE(splats);
    // Compares pointers, so a second texture with equal contents would fail.
    EXPECT_EQ(Resources::GetTexture("splats"), splats);
    EXPECT_EQ(splats->GetWidth(), c_Width);
    EXPECT_EQ(splats->GetHeight(), c_Cell * SplatAtlas::c_Rows);
    const std::vector<float> atlas = SplatAtlas::GenerateStrengths();
    // Cell 5 is column 1, row 1 from the bottom; every component holds the strength.
    const int x = c_Cell + c_Cell / 2, y = c_Cell + c_Cell / 2;
    const glm::u8vec4 texel = splats->GetPixel32(x, y);
    // Strengths are stored in 8 bits, rounded to the nearest step: 0.5 becomes 127.5 and then 128.
    EXPECT_EQ(texel.r, static_cast<uint8_t>(std::lround(atlas[static_cast<size_t>(y * c_Width + x)] * 255.0f)));
    EXPECT_EQ(texel.r, texel.a);
    EXPECT_EQ(texel.g, texel.b);

    LoadContext context("(test)", nullptr);
    std::shared_ptr<const Texture> field;
    // The field must receive the very object the resources hold, not a copy.
    EXPECT_TRUE(FieldTraits<std::shared_ptr<const Texture>>::Read("splats", field, context));
    EXPECT_EQ(field, splats);
    EXPECT_FALSE(FieldTraits<std::shared_ptr<const Texture>>::Read("splots", field, context));
    EXPECT_NE(context.GetError().find("no built-in texture or image file \"splots\""), std::string::npos)
        << context.GetError();
    // The failed read must not have registered the unknown name.
    EXPECT_FALSE(Resources::HasTexture("splots"));
    EXPECT_TRUE(Resources::HasTexture("splats"));
}
