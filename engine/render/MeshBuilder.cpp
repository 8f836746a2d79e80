/*
 * Collects vertices and triangles chart by chart, then turns them into one mesh with packed
 * texture coordinates and a colour gradient by height. AddVertex files each vertex under the chart
 * opened last, so BeginChart has to come first; AddFlatQuad and AddFlatPolygon open their own.
 * Position, normal, local coordinate and chart number sit in parallel arrays under one index.
 * Build measures the charts, lets Pack place them and leaves the builder unchanged.
 */
#include "engine/render/MeshBuilder.h"

#include "engine/render/Mesh.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cassert>
#include <numeric>

namespace engine
{
void MeshBuilder::BeginChart()
{
    Chart chart;
    chart.first = static_cast<uint32_t>(m_Positions.size());
    m_Charts.push_back(chart);
}

uint32_t MeshBuilder::AddVertex(const glm::vec3& _Position, const glm::vec3& _Normal, const glm::vec2& _Local)
{
    assert(!m_Charts.empty() && "BeginChart before adding vertices");
    Chart& chart = m_Charts.back();
    // The first vertex sets both ends of the range. Growing from the default zero would stretch a
    // chart that lies away from its origin.
    if (m_Positions.size() == chart.first)
        chart.min = chart.max = _Local;
    chart.min = glm::min(chart.min, _Local);
    chart.max = glm::max(chart.max, _Local);
    m_Positions.push_back(_Position);
    m_Normals.push_back(glm::normalize(_Normal));
    m_Local.push_back(_Local);
    m_Chart.push_back(static_cast<uint32_t>(m_Charts.size() - 1));
    return static_cast<uint32_t>(m_Positions.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t _A, uint32_t _B, uint32_t _C)
{
    // A negative dot product means the given order faces against the summed normals. Corners
    // (0,0,0), (1,0,0), (0,1,0) give a cross product of +z; with normals of -z the dot is -3, so B
    // and C change places.
    const glm::vec3 face = glm::cross(m_Positions[_B] - m_Positions[_A], m_Positions[_C] - m_Positions[_A]);
    const glm::vec3 outward = m_Normals[_A] + m_Normals[_B] + m_Normals[_C];
    if (glm::dot(face, outward) < 0.0f)
        std::swap(_B, _C);
    m_Indices.insert(m_Indices.end(), {_A, _B, _C});
}

void MeshBuilder::AddQuad(uint32_t _A, uint32_t _B, uint32_t _C, uint32_t _D)
{
    AddTriangle(_A, _B, _C);
    AddTriangle(_A, _C, _D);
}

void MeshBuilder::AddFlatQuad(const glm::vec3& _A, const glm::vec3& _B, const glm::vec3& _C, const glm::vec3& _D)
{
    // The corner order decides the side the quad faces: counter-clockwise as seen from the front.
    // _C has no part in the normal, so the four should lie in one plane.
    const glm::vec3 normal = glm::normalize(glm::cross(_B - _A, _D - _A));
    AddFlatPolygon({_A, _B, _C, _D}, normal);
}

void MeshBuilder::AddFlatPolygon(const std::vector<glm::vec3>& _Corners, const glm::vec3& _Normal)
{
    assert(_Corners.size() >= 3);
    // Chart axes in the polygon's plane: along its first edge, and across it.
    const glm::vec3 n = glm::normalize(_Normal);
    // Taking out the part along n keeps u in the plane when the normal is not quite square to the
    // edge. The first two corners must differ within that plane, or there is no direction to
    // normalise.
    const glm::vec3 u = glm::normalize(_Corners[1] - _Corners[0] - n * glm::dot(_Corners[1] - _Corners[0], n));
    const glm::vec3 v = glm::cross(n, u);
    BeginChart();
    std::vector<uint32_t> ids;
    for (const glm::vec3& corner : _Corners)
    {
        const glm::vec3 d = corner - _Corners[0];
        ids.push_back(AddVertex(corner, n, {glm::dot(d, u), glm::dot(d, v)}));
    }
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (size_t i = 1; i + 1 < ids.size(); ++i)
        AddTriangle(ids[0], ids[i], ids[i + 1]);
}

void MeshBuilder::SetColors(const glm::vec4& _Bottom, const glm::vec4& _Top)
{
    m_BottomColor = _Bottom;
    m_TopColor = _Top;
}

MeshBuilder::Layout MeshBuilder::Pack(const std::vector<glm::vec2>& _Sizes, float _Padding)
{
    Layout layout;
    const size_t count = _Sizes.size();
    layout.offsets.assign(count, glm::vec2(0.0f));
    layout.rotated.assign(count, false);
    if (count == 0)
        return layout;

    // Landscape charts on shelves, tallest first.
    std::vector<glm::vec2> sizes(count);
    float longest = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        layout.rotated[i] = _Sizes[i].y > _Sizes[i].x;
        sizes[i] = layout.rotated[i] ? glm::vec2(_Sizes[i].y, _Sizes[i].x) : _Sizes[i];
        // Keeps longest above zero for the division below, even when every chart is a single
        // point.
        sizes[i] = glm::max(sizes[i], glm::vec2(1e-6f));
        longest = std::max(longest, sizes[i].x);
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t _A, size_t _B) { return sizes[_A].y > sizes[_B].y; });

    const float limit = 1.0f - _Padding;
    // Tries one scale and writes offsets only when asked to. The padding is not scaled, so the
    // gaps stay the same whatever the charts shrink to.
    auto place = [&](float _Scale, std::vector<glm::vec2>* _Offsets) {
        float x = _Padding;
        float y = _Padding;
        float shelf = 0.0f;
        for (size_t i : order)
        {
            const glm::vec2 size = sizes[i] * _Scale;
            if (x + size.x > limit)
            {
                y += shelf + _Padding;
                x = _Padding;
                shelf = 0.0f;
            }
            if (x + size.x > limit || y + size.y > limit)
                return false;
            if (_Offsets)
                (*_Offsets)[i] = glm::vec2(x, y);
            x += size.x + _Padding;
            shelf = std::max(shelf, size.y);
        }
        return true;
    };

    // The largest scale at which the shelves fit.
    float low = 0.0f;
    // Here the longest chart alone spans the width between the borders, so nothing larger can fit.
    // With a padding of 1/64 and a longest side of 2 this is 0.96875 / 2 = 0.484375.
    float high = (limit - _Padding) / longest;
    for (int step = 0; step < 40; ++step)
    {
        const float middle = 0.5f * (low + high);
        if (place(middle, nullptr))
            low = middle;
        else
            high = middle;
    }
    // The search raises low only to scales that place accepted, whereas high may be one that
    // failed.
    layout.scale = low;
    place(low, &layout.offsets);
    return layout;
}

std::shared_ptr<Mesh> MeshBuilder::Build() const
{
    std::vector<glm::vec2> sizes;
    for (const Chart& chart : m_Charts)
        sizes.push_back(chart.max - chart.min);
    const Layout layout = Pack(sizes);

    std::vector<glm::vec2> uv2(m_Positions.size());
    for (size_t i = 0; i < m_Positions.size(); ++i)
    {
        const size_t c = m_Chart[i];
        glm::vec2 local = m_Local[i] - m_Charts[c].min;
        // The quarter turn swaps the axes and flips one, so nothing is mirrored. In a chart 1 wide
        // and 3 high, (0,0) goes to (0,1) and (1,3) to (3,0), filling a slot 3 by 1.
        if (layout.rotated[c])
            local = glm::vec2(local.y, sizes[c].x - local.x);
        uv2[i] = layout.offsets[c] + local * layout.scale;
    }

    float bottom = 0.0f;
    float top = 0.0f;
    if (!m_Positions.empty())
    {
        bottom = top = m_Positions[0].y;
        for (const glm::vec3& p : m_Positions)
        {
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
    }
    std::vector<glm::vec4> colors(m_Positions.size());
    for (size_t i = 0; i < m_Positions.size(); ++i)
    {
        // A mesh without height has no gradient to divide by and takes the top colour throughout.
        const float t = top > bottom ? (m_Positions[i].y - bottom) / (top - bottom) : 1.0f;
        colors[i] = glm::mix(m_BottomColor, m_TopColor, t);
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(m_Positions);
    mesh->SetNormals(m_Normals);
    mesh->SetUV(m_Local);
    mesh->SetUV2(std::move(uv2));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(m_Indices);
    return mesh;
}
} // namespace engine
