#pragma once

#include "engine/core/Bounds.h"
#include "engine/render/GL.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{
// Vertex arrays, triangle lists per sub-mesh and their GPU buffers, uploaded on the first draw
// after a change. A triangle (a, b, c) faces where cross(b - a, c - a) points; on screen such a
// front face is clockwise (see RenderState.h). Shader inputs: position 0, normal 1, uv 2, uv2 3, colour 4; an
// absent array reads as normal (0, 1, 0), uv (0, 0), colour (1, 1, 1, 1).
class Mesh
{
public:
    static constexpr GLuint c_PositionLocation = 0;
    static constexpr GLuint c_NormalLocation = 1;
    static constexpr GLuint c_UVLocation = 2;
    static constexpr GLuint c_UV2Location = 3;
    static constexpr GLuint c_ColorLocation = 4;

    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string _Name) { m_Name = std::move(_Name); }

    // Every other array is either empty or as long as the positions.
    void SetVertices(std::vector<glm::vec3> _Positions);
    void SetNormals(std::vector<glm::vec3> _Normals);
    void SetUV(std::vector<glm::vec2> _UV);
    void SetUV2(std::vector<glm::vec2> _UV2);
    void SetColors(std::vector<glm::vec4> _Colors);
    const std::vector<glm::vec3>& GetVertices() const { return m_Positions; }
    const std::vector<glm::vec3>& GetNormals() const { return m_Normals; }
    const std::vector<glm::vec2>& GetUV() const { return m_UV; }
    const std::vector<glm::vec2>& GetUV2() const { return m_UV2; }
    const std::vector<glm::vec4>& GetColors() const { return m_Colors; }
    size_t GetVertexCount() const { return m_Positions.size(); }

    // Grows or shrinks the sub-mesh list; there is always at least one.
    void SetSubMeshCount(int _Count);
    int GetSubMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    // Three indices per triangle. Grows the sub-mesh list when needed.
    void SetTriangles(std::vector<uint32_t> _Indices, int _SubMesh = 0);
    const std::vector<uint32_t>& GetTriangles(int _SubMesh = 0) const;
    size_t GetIndexCount(int _SubMesh) const { return GetTriangles(_SubMesh).size(); }

    // Bounds of the positions in the mesh's own space; kept up to date by SetVertices.
    const Bounds& GetBounds() const { return m_Bounds; }
    void RecalculateBounds();
    // Area-weighted vertex normals from the triangles: cross(b - a, c - a) per face.
    void RecalculateNormals();

    // Sends changed arrays to the GPU. False, logged once, when the arrays do not agree
    // (lengths differ, an index points past the vertices); such a mesh draws nothing.
    bool Upload() const;
    // Draws one sub-mesh as triangles with the bound program. Does nothing for a bad sub-mesh.
    void Draw(int _SubMesh = 0) const;

private:
    bool Validate() const;

    std::string m_Name;
    std::vector<glm::vec3> m_Positions;
    std::vector<glm::vec3> m_Normals;
    std::vector<glm::vec2> m_UV;
    std::vector<glm::vec2> m_UV2;
    std::vector<glm::vec4> m_Colors;
    std::vector<std::vector<uint32_t>> m_SubMeshes{1};
    Bounds m_Bounds;

    mutable GLuint m_VertexArray = 0;
    mutable GLuint m_VertexBuffer = 0;
    mutable GLuint m_IndexBuffer = 0;
    mutable std::vector<size_t> m_SubMeshOffsets;
    mutable bool m_Dirty = true;
    mutable bool m_Valid = false;
    mutable bool m_Reported = false;
    mutable bool m_HasNormals = false;
    mutable bool m_HasUV = false;
    mutable bool m_HasUV2 = false;
    mutable bool m_HasColors = false;
};
} // namespace engine
