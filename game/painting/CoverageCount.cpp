#include "game/painting/CoverageCount.h"

#include <cstring>

namespace Velvik
{
namespace
{
// Texels are counted a row of a tile (a run of c_Run) at a time, four to a 16-byte vector (the
// compiler's generic vectors: SSE2 or NEON, whatever the machine has).
constexpr int c_Run = CoverageCount::c_Run;
constexpr int c_Vectors = c_Run / 4;
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint32_t Words4 __attribute__((vector_size(16)));

// Adds to _Tally, per channel, the texels of a run whose strongest channel (the first of equal
// ones) is above one half and that are surface: one by one.
void CountRunExactly(const uint8_t* _Texels, const uint8_t* _Covered, glm::uvec4& _Tally)
{
    for (int i = 0; i < c_Run; ++i)
    {
        const uint8_t* texel = _Texels + 4 * i;
        int channel = 0;
        for (int c = 1; c < 4; ++c)
            if (texel[c] > texel[channel])
                channel = c;
        if (_Covered[i] && texel[channel] > 127)
            ++_Tally[channel];
    }
}

// The same for a run, added to _Sums: the top bit of each channel's byte says it is above one
// half, and where only one channel of a texel has it, that one is the strongest. Those bits of
// surface texels are added up in the bytes of _Sums (lane i of a vector holds texel i mod 4, its
// bytes r, g, b, a). False, adding nothing, when a texel has two or more: CountRunExactly then.
bool CountRunByBits(const uint8_t* _Texels, const uint8_t* _Covered, Words4& _Sums)
{
    Bytes16 covered;
    std::memcpy(&covered, _Covered, sizeof(covered));
    // Each texel's surface byte in each of its four bytes: interleaving a vector with itself
    // twice, which SSE2 and NEON do in one instruction each.
    const Bytes16 low =
        __builtin_shufflevector(covered, covered, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const Bytes16 high8 =
        __builtin_shufflevector(covered, covered, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    const Bytes16 spread[c_Vectors] = {
        __builtin_shufflevector(low, low, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23),
        __builtin_shufflevector(low, low, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31),
        __builtin_shufflevector(high8, high8, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23),
        __builtin_shufflevector(high8, high8, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31)};
    Words4 added = {0, 0, 0, 0};
    Words4 several = {0, 0, 0, 0};
    for (int v = 0; v < c_Vectors; ++v)
    {
        Words4 words;
        std::memcpy(&words, _Texels + 16 * v, sizeof(words));
        Words4 mask;
        std::memcpy(&mask, &spread[v], sizeof(mask));
        const Words4 high = (words >> 7) & 0x01010101u & mask;
        // More than one bit of a texel's four set.
        several |= high & (high - 1u);
        // No byte carries into the next: each grows by at most one a vector.
        added += high;
    }
    if ((several[0] | several[1] | several[2] | several[3]) != 0)
        return false;
    _Sums += added;
    return true;
}
} // namespace

size_t CoverageCount::Count(const uint8_t* _Bytes, const std::vector<engine::AsyncReadback::Rect>& _Rects,
                            const std::vector<uint8_t>& _Surface, int _Edge, std::vector<glm::uvec4>& _Counts)
{
    const int size = c_Run;
    size_t tiles = 0;
    for (const engine::AsyncReadback::Rect& rect : _Rects)
        tiles += static_cast<size_t>(rect.width * rect.height);
    _Counts.assign(tiles, glm::uvec4(0u));
    // Per tile of a row of tiles, the bit sums; a byte reaches at most c_Vectors * c_Run = 64.
    std::vector<Words4> sums;
    size_t offset = 0;
    size_t first = 0;
    for (const engine::AsyncReadback::Rect& rect : _Rects)
    {
        const int width = rect.width * size;
        const size_t rowBytes = static_cast<size_t>(width) * 4u;
        for (int band = 0; band < rect.height; ++band)
        {
            sums.assign(static_cast<size_t>(rect.width), Words4{0, 0, 0, 0});
            glm::uvec4* counts = _Counts.data() + first + static_cast<size_t>(band * rect.width);
            for (int row = band * size; row < (band + 1) * size; ++row)
            {
                const size_t y = static_cast<size_t>(rect.y * size + row);
                const uint8_t* texel = _Bytes + offset + static_cast<size_t>(row) * rowBytes;
                const uint8_t* covered = _Surface.data() + y * static_cast<size_t>(_Edge) +
                                         static_cast<size_t>(rect.x) * static_cast<size_t>(size);
                for (int tile = 0; tile < rect.width; ++tile)
                {
                    const uint8_t* runTexels = texel + static_cast<size_t>(tile * size) * 4u;
                    const uint8_t* runCovered = covered + tile * size;
                    if (!CountRunByBits(runTexels, runCovered, sums[static_cast<size_t>(tile)]))
                        CountRunExactly(runTexels, runCovered, counts[tile]);
                }
            }
            for (int tile = 0; tile < rect.width; ++tile)
            {
                uint8_t lanes[16];
                std::memcpy(lanes, &sums[static_cast<size_t>(tile)], sizeof(lanes));
                // The bytes in memory order are r, g, b, a of four texels, whatever the byte order.
                for (int i = 0; i < 16; ++i)
                    counts[tile][i % 4] += lanes[i];
            }
        }
        offset += rowBytes * static_cast<size_t>(rect.height * size);
        first += static_cast<size_t>(rect.width * rect.height);
    }
    return offset / 4u;
}
} // namespace Velvik
