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
// The GPU and this test compute the same products in single precision; the margin covers their
// rounding, in proportion to the sizes of the terms.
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
    if (size != m_Size)
    {
        m_Size = size;
        m_TileSize = std::min(c_TileSize, size);
        m_Tiles = size / m_TileSize;
        const size_t count = static_cast<size_t>(m_Tiles * m_Tiles);
        m_Boxes.assign(count, Box{});
        m_Differs.assign(count, 1);
        m_Bits.assign(count, 0);
        m_BoundsTexture.reset();
    }
    m_HasBounds = false;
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
            const glm::vec4& lo = texels[static_cast<size_t>(y * 2 * m_Tiles + x)];
            const glm::vec4& hi = texels[static_cast<size_t>(y * 2 * m_Tiles + m_Tiles + x)];
            Box& box = m_Boxes[static_cast<size_t>(y * m_Tiles + x)];
            box.reached = lo.a > 0.5f;
            box.center = (glm::vec3(lo) + glm::vec3(hi)) * 0.5f;
            box.extents = (glm::vec3(hi) - glm::vec3(lo)) * 0.5f;
        }
    // The box of a group holds the boxes of its reached tiles.
    m_Groups = (m_Tiles + c_GroupSize - 1) / c_GroupSize;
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

bool SplatTiles::MayTouch(const Box& _Tile, const Volume& _Volume)
{
    // Separating axes of both boxes: the world axes, then the splat's own axes (the volume is the
    // cube of half size 0.5 in its local space).
    for (int i = 0; i < 3; ++i)
    {
        const float gap = std::abs(_Tile.center[i] - _Volume.center[i]) - _Tile.extents[i] - _Volume.extents[i];
        const float margin = c_RelativeMargin * (std::abs(_Tile.center[i]) + std::abs(_Volume.center[i]) +
                                                 _Tile.extents[i] + _Volume.extents[i]) +
                             c_AbsoluteMargin;
        if (gap > margin)
            return false;
    }
    const glm::mat4& m = _Volume.worldToLocal;
    for (int i = 0; i < 3; ++i)
    {
        float center = m[3][i];
        float reach = 0.0f;
        float magnitude = std::abs(m[3][i]);
        for (int j = 0; j < 3; ++j)
        {
            center += m[j][i] * _Tile.center[j];
            reach += std::abs(m[j][i]) * _Tile.extents[j];
            magnitude += std::abs(m[j][i]) * (std::abs(_Tile.center[j]) + _Tile.extents[j]);
        }
        if (std::abs(center) - reach - 0.5f > c_RelativeMargin * magnitude + c_AbsoluteMargin)
            return false;
    }
    return true;
}

int SplatTiles::BuildBatch(const std::vector<glm::mat4>& _SplatMatrices, int _Count)
{
    std::vector<Volume> volumes;
    for (int i = 0; i < _Count && i < static_cast<int>(_SplatMatrices.size()); ++i)
    {
        Volume volume;
        volume.worldToLocal = _SplatMatrices[static_cast<size_t>(i)];
        const glm::mat4 localToWorld = glm::inverse(volume.worldToLocal);
        volume.center = glm::vec3(localToWorld[3]);
        for (int r = 0; r < 3; ++r)
            volume.extents[r] =
                0.5f * (std::abs(localToWorld[0][r]) + std::abs(localToWorld[1][r]) + std::abs(localToWorld[2][r]));
        volumes.push_back(volume);
    }

    // Groups of tiles first: most of the texture is far from every splat.
    std::vector<uint32_t> groupBits(m_GroupBoxes.size(), 0);
    for (size_t g = 0; g < m_GroupBoxes.size(); ++g)
        if (m_GroupBoxes[g].reached)
            for (size_t i = 0; i < volumes.size(); ++i)
                if (MayTouch(m_GroupBoxes[g], volumes[i]))
                    groupBits[g] |= 1u << i;

    std::vector<glm::vec3> positions;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
    int texels = 0;
    const float step = 2.0f / static_cast<float>(m_Tiles);
    for (int y = 0; y < m_Tiles; ++y)
    {
        // Neighbouring tiles of a row with the same splats share one quad.
        int runStart = -1;
        uint32_t runBits = 0;
        auto flush = [&](int _End)
        {
            if (runStart < 0)
                return;
            const float x0 = -1.0f + step * static_cast<float>(runStart);
            const float x1 = -1.0f + step * static_cast<float>(_End);
            const float y0 = -1.0f + step * static_cast<float>(y);
            const float y1 = y0 + step;
            const uint32_t first = static_cast<uint32_t>(positions.size());
            positions.insert(positions.end(), {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}});
            // The splats of the run in batch order, four bits each (see pass 0 of PaintBlit).
            int low = 0;
            int high = 0;
            int count = 0;
            for (int i = 0; i < 10; ++i)
                if (runBits & (1u << i))
                {
                    if (count < 5)
                        low |= i << (4 * count);
                    else
                        high |= i << (4 * (count - 5));
                    ++count;
                }
            const glm::vec4 color(static_cast<float>(low), static_cast<float>(high), static_cast<float>(count), 0.0f);
            colors.insert(colors.end(), {color, color, color, color});
            indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            texels += (_End - runStart) * m_TileSize * m_TileSize;
            runStart = -1;
        };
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
            // A tile the last batch wrote must be written again (copied if no splat reaches it).
            const bool draw = bits != 0 || m_Differs[tile] != 0;
            if (!draw || (runStart >= 0 && bits != runBits))
                flush(x);
            if (draw && runStart < 0)
            {
                runStart = x;
                runBits = bits;
            }
            m_Differs[tile] = bits != 0 ? 1 : 0;
        }
        flush(m_Tiles);
    }
    m_Mesh->SetVertices(std::move(positions));
    m_Mesh->SetColors(std::move(colors));
    m_Mesh->SetTriangles(std::move(indices));
    return texels;
}
} // namespace Velvik
