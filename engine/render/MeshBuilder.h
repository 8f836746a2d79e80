#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class Mesh;

// Builds a mesh face by face. Every face (a "chart") gets flat coordinates in world units on its
// own surface; Build lays all charts out side by side in the second texture-coordinate set, one
// uniform scale for all so texel density is even, with c_Padding between charts and at the
// border. The first set is the chart coordinates themselves: a repeating texture keeps its
// world scale on every block.
class MeshBuilder
{
public:
    // Gap between charts and from the border, in texture coordinates: 4 texels at 256, 2 at 128.
    static constexpr float c_Padding = 1.0f / 64.0f;

    // Starts a new chart; the vertices added until the next call belong to it.
    void BeginChart();
    // _Local: the vertex on its chart, in world units. Returns its index.
    uint32_t AddVertex(const glm::vec3& _Position, const glm::vec3& _Normal, const glm::vec2& _Local);
    // Wound so it faces where its vertex normals point, whatever order the indices come in.
    void AddTriangle(uint32_t _A, uint32_t _B, uint32_t _C);
    // Two triangles a-b-c, a-c-d.
    void AddQuad(uint32_t _A, uint32_t _B, uint32_t _C, uint32_t _D);
    // A flat quad chart of its own: corners in order around it, one normal.
    void AddFlatQuad(const glm::vec3& _A, const glm::vec3& _B, const glm::vec3& _C, const glm::vec3& _D);
    // A flat convex or star-shaped polygon as a fan from its first corner, a chart of its own.
    void AddFlatPolygon(const std::vector<glm::vec3>& _Corners, const glm::vec3& _Normal);

    // Vertex colours: a gradient from _Bottom at the lowest vertex to _Top at the highest.
    void SetColors(const glm::vec4& _Bottom, const glm::vec4& _Top);

    std::shared_ptr<Mesh> Build() const;

    // Lays out the charts of uv2 for these chart sizes (world units); the offsets and the
    // scale map chart coordinates (from the chart's minimum corner) into [0, 1]. Charts taller
    // than wide are turned a quarter (rotated[i]).
    struct Layout
    {
        float scale = 0.0f;
        std::vector<glm::vec2> offsets;
        std::vector<bool> rotated;
    };
    static Layout Pack(const std::vector<glm::vec2>& _Sizes, float _Padding = c_Padding);

private:
    struct Chart
    {
        uint32_t first = 0;
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
    };

    std::vector<glm::vec3> m_Positions;
    std::vector<glm::vec3> m_Normals;
    std::vector<glm::vec2> m_Local;
    std::vector<uint32_t> m_Chart;
    std::vector<uint32_t> m_Indices;
    std::vector<Chart> m_Charts;
    glm::vec4 m_BottomColor{1.0f};
    glm::vec4 m_TopColor{1.0f};
};
} // namespace engine
