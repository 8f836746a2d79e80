#pragma once

#include "engine/render/AsyncReadback.h"
#include "game/painting/SplatTiles.h"

#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velvik
{
// Counts, per tile of a paint texture, the surface texels whose strongest channel (the first of
// equal ones) is above one half, from texels read back by rectangles of whole tiles.
class CoverageCount
{
public:
    static constexpr int c_Run = SplatTiles::c_TileSize;

    // _Bytes: the RGBA8 texels of _Rects (in tile units) one rectangle after the other, each row by
    // row; _Surface: one byte per texel of the whole texture (edge _Edge), non-zero where the
    // surface is. _Counts gets one entry per tile in the same order (rectangle by rectangle, each
    // row by row); the texels counted are returned.
    static size_t Count(const uint8_t* _Bytes, const std::vector<engine::AsyncReadback::Rect>& _Rects,
                        const std::vector<uint8_t>& _Surface, int _Edge, std::vector<glm::uvec4>& _Counts);
};
} // namespace Velvik
