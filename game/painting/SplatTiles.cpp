/*
 * Works out which tiles of a paint texture a splat batch must redraw and builds a mesh for just
 * those. Measure reads a box per tile back from the GPU and merges them into group boxes;
 * BuildBatch tests the splat volumes against groups, then tiles, and joins tiles with equal splat
 * sets into rectangles. The differ flags carry one batch's written tiles into the next, while the
 * changed flags pile up until TakeChanges empties them. A completed Measure has to come before a
 * batch, and writes made elsewhere have to be reported through the Record calls.
 */
#include "game/painting/SplatTiles.h"

#include "engine/render/GLContext.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"

#include <glm/common.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace Velvik
{
namespace
{
// Rounding margins of the tile tests, relative to the sizes of the terms and absolute.
constexpr float c_RelativeMargin = 1e-5f;
constexpr float c_AbsoluteMargin = 1e-5f;
} // namespace

SplatTiles::SplatTiles() : m_Mesh(std::make_unique<engine::Mesh>())
{
    m_Mesh->SetName("paint tiles");
}

SplatTiles::~SplatTiles() = default;

void SplatTiles::Measure(const engine::RenderTexture& _WorldPositions, engine::Material& _Blit)
{
    const int size = _WorldPositions.GetWidth();
    // The flags survive a new measurement at the same size. A new size marks every tile as
    // differing and changed, since nothing is known yet about the textures' contents.
    if (size != m_Size)
    {
        m_Size = size;
        // A texture of 512 texels gets 32 tiles a side; one of 8 texels gets a single tile of 8.
        m_TileSize = std::min(c_TileSize, size);
        m_Tiles = size / m_TileSize;
        const size_t count = static_cast<size_t>(m_Tiles * m_Tiles);
        m_Boxes.assign(count, Box{});
        m_Differs.assign(count, 1);
        m_Changed.assign(count, 1);
        m_Cleared = false;
        m_Bits.assign(count, 0);
        m_BoundsTexture.reset();
    }
    // Dropped first, so that an early return below leaves no bounds from an older measurement in
    // force.
    m_HasBounds = false;
    m_Reach = 0.0f;
    if (!engine::GLContext::HasFloatRenderTargets())
        return;
    if (!m_BoundsTexture)
        m_BoundsTexture =
            std::make_unique<engine::RenderTexture>(2 * m_Tiles, m_Tiles, engine::RenderTextureFormat::RGBA32F);
    if (!m_BoundsTexture->IsComplete())
        return;
    _Blit.SetInt("_TileSize", m_TileSize);
    engine::Graphics::Blit(&_WorldPositions, m_BoundsTexture.get(), _Blit, 6);
    const std::vector<glm::vec4> texels = m_BoundsTexture->ReadTexels();
    if (texels.size() != static_cast<size_t>(2 * m_Tiles * m_Tiles))
        return;
    for (int y = 0; y < m_Tiles; ++y)
        for (int x = 0; x < m_Tiles; ++x)
        {
            // The left half of the bounds texture holds the low corners, the right half the high
            // ones. With 32 tiles a side, tile (3, 2) has its low corner at 2 * 64 + 3 = 131 and
            // its high corner at 163.
            const glm::vec4& lo = texels[static_cast<size_t>(y * 2 * m_Tiles + x)];
            const glm::vec4& hi = texels[static_cast<size_t>(y * 2 * m_Tiles + m_Tiles + x)];
            Box& box = m_Boxes[static_cast<size_t>(y * m_Tiles + x)];
            box.reached = lo.a > 0.5f;
            box.center = (glm::vec3(lo) + glm::vec3(hi)) * 0.5f;
            box.extents = (glm::vec3(hi) - glm::vec3(lo)) * 0.5f;
            if (box.reached)
                m_Reach = std::max({m_Reach, std::abs(lo.x), std::abs(lo.y), std::abs(lo.z), std::abs(hi.x),
                                    std::abs(hi.y), std::abs(hi.z)});
        }
    // The box of a group holds the boxes of its reached tiles.
    m_Groups = (m_Tiles + c_GroupSize - 1) / c_GroupSize;
    // The group count is rounded up so that a partial group is kept: 2 tiles a side give (2 + 3) /
    // 4 = 1 group.
    m_GroupBoxes.assign(static_cast<size_t>(m_Groups * m_Groups), Box{});
    for (int y = 0; y < m_Tiles; ++y)
        for (int x = 0; x < m_Tiles; ++x)
        {
            const Box& box = m_Boxes[static_cast<size_t>(y * m_Tiles + x)];
            if (!box.reached)
                continue;
            Box& group = m_GroupBoxes[static_cast<size_t>((y / c_GroupSize) * m_Groups + x / c_GroupSize)];
            const glm::vec3 lo = box.center - box.extents;
            const glm::vec3 hi = box.center + box.extents;
            // The first reached tile replaces the zero box; merging with that box would pull the
            // origin into the group.
            if (!group.reached)
            {
                group = {(lo + hi) * 0.5f, (hi - lo) * 0.5f, true};
                continue;
            }
            const glm::vec3 groupLo = glm::min(group.center - group.extents, lo);
            const glm::vec3 groupHi = glm::max(group.center + group.extents, hi);
            group.center = (groupLo + groupHi) * 0.5f;
            group.extents = (groupHi - groupLo) * 0.5f;
        }
    m_HasBounds = true;
}

void SplatTiles::MarkPairEqual()
{
    std::fill(m_Differs.begin(), m_Differs.end(), 0);
}

void SplatTiles::MarkPairDifferent()
{
    std::fill(m_Differs.begin(), m_Differs.end(), 1);
}

// Pending changes are dropped because the cleared flag already tells the next TakeChanges that
// unlisted tiles are bare.
void SplatTiles::RecordCleared()
{
    MarkPairEqual();
    std::fill(m_Changed.begin(), m_Changed.end(), 0);
    m_Cleared = true;
}

// Leaves m_Cleared as it is: after a clear and then a whole write, TakeChanges returns true and
// lists every tile, which still agrees.
void SplatTiles::RecordWholeTexture()
{
    MarkPairDifferent();
    std::fill(m_Changed.begin(), m_Changed.end(), 1);
}

// Reading resets both the list and the cleared flag, so the caller must use the two together; a
// dropped result is not reported again.
bool SplatTiles::TakeChanges(std::vector<int>& _Tiles)
{
    _Tiles.clear();
    for (size_t tile = 0; tile < m_Changed.size(); ++tile)
        if (m_Changed[tile])
            _Tiles.push_back(static_cast<int>(tile));
    std::fill(m_Changed.begin(), m_Changed.end(), 0);
    const bool cleared = m_Cleared;
    m_Cleared = false;
    return cleared;
}

// Only the six face axes are tested, not the cross products of edges. A true may therefore be a
// false alarm, which costs some drawing, while a false means that a separating axis was found.
bool SplatTiles::MayTouch(const Box& _Tile, const Volume& _Volume)
{
    // Separating axes of both boxes: the world axes, then the splat's own axes (the volume is the
    // box of half sizes c_VolumeHalfSize in its local space).
    const glm::vec3 gap = glm::abs(_Tile.center - _Volume.center) - _Tile.extents - _Volume.extents;
    // The gap is negative where the boxes overlap on an axis. Centres 3 apart with half sizes 1
    // and 0.5 leave a gap of 1.5, which rules the tile out.
    if (gap.x > _Volume.worldMargin.x || gap.y > _Volume.worldMargin.y || gap.z > _Volume.worldMargin.z)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        const float center = glm::dot(_Volume.rows[i], _Tile.center) + _Volume.offsets[i];
        const float reach = glm::dot(_Volume.absRows[i], _Tile.extents);
        if (std::abs(center) - reach - c_VolumeHalfSize[i] > _Volume.localMargin[i])
            return false;
    }
    return true;
}

// Call only while HasBounds is true, as the group lookup needs the measured boxes. Splat i owns
// bit i of a tile's mask, and the packing at the end reads bits 0 to 9, so a batch holds at most
// ten splats.
int SplatTiles::BuildBatch(const std::vector<glm::mat4>& _SplatMatrices, int _Count)
{
    std::vector<Volume> volumes;
    for (int i = 0; i < _Count && i < static_cast<int>(_SplatMatrices.size()); ++i)
    {
        const glm::mat4& m = _SplatMatrices[static_cast<size_t>(i)];
        // The splat matrix leads into the splat's local space, so its inverse supplies the centre
        // and axes of the volume in the tiles' space.
        const glm::mat4 localToWorld = glm::inverse(m);
        Volume volume;
        volume.center = glm::vec3(localToWorld[3]);
        for (int r = 0; r < 3; ++r)
        {
            // glm indexes by column first, so row r is gathered from three columns.
            volume.rows[r] = glm::vec3(m[0][r], m[1][r], m[2][r]);
            volume.absRows[r] = glm::abs(volume.rows[r]);
            volume.offsets[r] = m[3][r];
            // Half size of the axis-aligned box around the turned volume. Unscaled and unturned it
            // is 0.5, 0.25, 0.5; a 45 degree turn about y makes x 0.5 * 0.707 + 0.5 * 0.707 =
            // 0.707.
            volume.extents[r] = c_VolumeHalfSize.x * std::abs(localToWorld[0][r]) +
                                c_VolumeHalfSize.y * std::abs(localToWorld[1][r]) +
                                c_VolumeHalfSize.z * std::abs(localToWorld[2][r]);
            // The GPU and the tests below compute the same products in single precision; the
            // margins cover their rounding, in proportion to the largest terms any texel gives.
            volume.localMargin[r] =
                c_RelativeMargin * (glm::dot(volume.absRows[r], glm::vec3(m_Reach)) + std::abs(m[3][r])) +
                c_AbsoluteMargin;
        }
        volume.worldMargin =
            glm::vec3(c_RelativeMargin) * (glm::vec3(m_Reach) + glm::abs(volume.center) + volume.extents) +
            c_AbsoluteMargin;
        volumes.push_back(volume);
    }

    // Groups of tiles first: most of the texture is far from every splat.
    std::vector<uint32_t> groupBits(m_GroupBoxes.size(), 0);
    for (size_t g = 0; g < m_GroupBoxes.size(); ++g)
        if (m_GroupBoxes[g].reached)
            for (size_t i = 0; i < volumes.size(); ++i)
                if (MayTouch(m_GroupBoxes[g], volumes[i]))
                    groupBits[g] |= 1u << i;

    // Which splats may reach each tile, and which tiles are drawn at all: those a splat may reach,
    // and those the last batch wrote (copied if no splat reaches them now).
    for (int y = 0; y < m_Tiles; ++y)
        for (int x = 0; x < m_Tiles; ++x)
        {
            const size_t tile = static_cast<size_t>(y * m_Tiles + x);
            uint32_t bits = 0;
            const uint32_t candidates = groupBits[static_cast<size_t>((y / c_GroupSize) * m_Groups + x / c_GroupSize)];
            if (candidates && m_Boxes[tile].reached)
                for (size_t i = 0; i < volumes.size(); ++i)
                    if ((candidates & (1u << i)) && MayTouch(m_Boxes[tile], volumes[i]))
                        bits |= 1u << i;
            m_Bits[tile] = bits;
        }

    // Tiles with the same splats make one rectangle: runs along a row, and a run that repeats
    // the one right below it extends it (every primitive costs the rasteriser its set-up).
    struct Rect
    {
        int x0, x1, y0, y1;
        uint32_t bits;
    };
    std::vector<Rect> rects;
    std::vector<size_t> below;
    std::vector<size_t> current;
    int texels = 0;
    for (int y = 0; y < m_Tiles; ++y)
    {
        current.clear();
        size_t next = 0;
        int x = 0;
        while (x < m_Tiles)
        {
            const size_t tile = static_cast<size_t>(y * m_Tiles + x);
            const uint32_t bits = m_Bits[tile];
            // Nothing to paint, and both textures already agree here, so no quad is needed.
            if (bits == 0 && m_Differs[tile] == 0)
            {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < m_Tiles)
            {
                const size_t at = static_cast<size_t>(y * m_Tiles + end);
                // Equal bits are not enough for a run of copied tiles: a neighbour that needs no
                // drawing also has zero bits and must end the run.
                if (m_Bits[at] != bits || (bits == 0 && m_Differs[at] == 0))
                    break;
                ++end;
            }
            // Runs are stored from left to right, so this index only moves forward within a row.
            while (next < below.size() && rects[below[next]].x0 < x)
                ++next;
            // Both ends and the bits must match for the shape to stay a rectangle. Tiles 2 to 4
            // with the same bits in rows 0 and 1 become one quad with y0 = 0 and y1 = 2.
            if (next < below.size() && rects[below[next]].x0 == x && rects[below[next]].x1 == end &&
                rects[below[next]].bits == bits)
            {
                rects[below[next]].y1 = y + 1;
                current.push_back(below[next]);
            }
            else
            {
                rects.push_back({x, end, y, y + 1, bits});
                current.push_back(rects.size() - 1);
            }
            texels += (end - x) * m_TileSize * m_TileSize;
            x = end;
        }
        std::swap(below, current);
    }
    for (size_t tile = 0; tile < m_Bits.size(); ++tile)
    {
        // A copied tile has no bits, so its pair counts as equal again and its paint as unchanged.
        // The changed flags are only added to, which keeps earlier batches not yet taken. All this
        // is recorded before the mesh is drawn, so each built batch has to be drawn.
        m_Differs[tile] = m_Bits[tile] != 0 ? 1 : 0;
        m_Changed[tile] |= m_Differs[tile];
    }

    std::vector<glm::vec3> positions;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
    // Clip space spans 2 units: with 32 tiles a side the step is 0.0625, and tile edge 8 lies at
    // -0.5.
    const float step = 2.0f / static_cast<float>(m_Tiles);
    for (const Rect& rect : rects)
    {
        const float x0 = -1.0f + step * static_cast<float>(rect.x0);
        const float x1 = -1.0f + step * static_cast<float>(rect.x1);
        const float y0 = -1.0f + step * static_cast<float>(rect.y0);
        const float y1 = -1.0f + step * static_cast<float>(rect.y1);
        const uint32_t first = static_cast<uint32_t>(positions.size());
        positions.insert(positions.end(), {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}});
        // The splats of the rectangle in batch order, four bits each (see pass 0 of PaintBlit).
        int low = 0;
        int high = 0;
        int count = 0;
        for (int i = 0; i < 10; ++i)
            if (rect.bits & (1u << i))
            {
                // Splats 0, 1 and 3 give low = 0 + (1 << 4) + (3 << 8) = 784 and count = 3. Five
                // entries fill 20 bits, which a float holds exactly; the sixth starts the second
                // number.
                if (count < 5)
                    low |= i << (4 * count);
                else
                    high |= i << (4 * (count - 5));
                ++count;
            }
        const glm::vec4 color(static_cast<float>(low), static_cast<float>(high), static_cast<float>(count), 0.0f);
        colors.insert(colors.end(), {color, color, color, color});
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    m_Mesh->SetVertices(std::move(positions));
    m_Mesh->SetColors(std::move(colors));
    m_Mesh->SetTriangles(std::move(indices));
    return texels;
}
size_t SplatTiles::GetTextureBytes() const
{
    return m_BoundsTexture ? m_BoundsTexture->GetByteSize() : 0u;
}
} // namespace Velvik
