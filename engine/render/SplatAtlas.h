#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class Texture2D;

// The built-in splat atlas ("splats"): 4 x 4 cells of distinct paint splashes drawn by code, a
// round body with lobes, droplets and streaks, with soft irregular edges. Every component of a
// texel (r, g, b and a alike) holds the paint strength 0..1. Cell i sits at column i % 4 and
// row i / 4, row 0 at the bottom, as atlas lookups count them; a few texels along every cell
// edge stay empty so filtering never bleeds one cell into the next.
class SplatAtlas
{
public:
    static constexpr int c_Columns = 4;
    static constexpr int c_Rows = 4;
    static constexpr int c_DefaultCellSize = 128;

    // Strengths, row by row from the bottom, of the whole atlas (deterministic for a cell size).
    static std::vector<float> GenerateStrengths(int _CellSize = c_DefaultCellSize);
    // The atlas texture (bilinear, clamped, no mipmaps). Needs the GL context.
    static std::shared_ptr<Texture2D> Create(int _CellSize = c_DefaultCellSize);
};
} // namespace engine
