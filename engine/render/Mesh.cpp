/*
 * Keeps mesh arrays on the CPU and copies them to GL buffers when they are next needed. The
 * setters only store data and mark the mesh dirty; Draw calls Upload, which validates the arrays,
 * packs them into one vertex and one index buffer, and records the layout in a vertex array
 * object. The outcome is remembered until the next change, so an unchanged mesh costs one flag
 * test per draw. GL work happens in Upload, Draw and the destructor, which need a current context.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/SceneFences.h"

#include <glm/geometric.hpp>

#include <cassert>
#include <cstring>

namespace engine
{
Mesh::~Mesh()
{
    // The names stay zero until the first valid upload, so a mesh that was never uploaded makes no
    // GL calls here.
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
    if (m_VertexBuffer)
        glDeleteBuffers(1, &m_VertexBuffer);
    if (m_IndexBuffer)
        glDeleteBuffers(1, &m_IndexBuffer);
}

void Mesh::SetVertices(std::vector<glm::vec3> _Positions)
{
    // Other arrays are left as they are. After a change of vertex count they must be replaced or
    // emptied before the next draw, or Validate rejects the mesh.
    m_Positions = std::move(_Positions);
    RecalculateBounds();
    m_Dirty = true;
}

void Mesh::SetNormals(std::vector<glm::vec3> _Normals)
{
    m_Normals = std::move(_Normals);
    m_Dirty = true;
}

void Mesh::SetUV(std::vector<glm::vec2> _UV)
{
    m_UV = std::move(_UV);
    m_Dirty = true;
}

void Mesh::SetUV2(std::vector<glm::vec2> _UV2)
{
    m_UV2 = std::move(_UV2);
    m_Dirty = true;
}

void Mesh::SetColors(std::vector<glm::vec4> _Colors)
{
    m_Colors = std::move(_Colors);
    m_Dirty = true;
}

void Mesh::SetSubMeshCount(int _Count)
{
    // Shrinking drops the triangles of the removed sub-meshes; a count of 0 or less becomes 1.
    m_SubMeshes.resize(static_cast<size_t>(std::max(_Count, 1)));
    m_Dirty = true;
}

void Mesh::SetTriangles(std::vector<uint32_t> _Indices, int _SubMesh)
{
    assert(_SubMesh >= 0);
    // Setting sub-mesh 3 on a mesh with one grows the list to 4 and leaves 1 and 2 empty, which
    // Draw skips.
    if (_SubMesh >= GetSubMeshCount())
        SetSubMeshCount(_SubMesh + 1);
    m_SubMeshes[static_cast<size_t>(_SubMesh)] = std::move(_Indices);
    m_Dirty = true;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int _SubMesh) const
{
    // The function returns a reference, so a bad number needs an empty list that outlives the
    // call.
    static const std::vector<uint32_t> s_None;
    if (_SubMesh < 0 || _SubMesh >= GetSubMeshCount())
        return s_None;
    return m_SubMeshes[static_cast<size_t>(_SubMesh)];
}

void Mesh::RecalculateBounds()
{
    if (m_Positions.empty())
    {
        m_Bounds = Bounds{};
        return;
    }
    // Starting from a real vertex rather than from zero keeps the origin out of the bounds of a
    // mesh that lies away from it.
    glm::vec3 lo = m_Positions[0];
    glm::vec3 hi = m_Positions[0];
    for (const glm::vec3& p : m_Positions)
    {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m_Bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals()
{
    std::vector<glm::vec3> normals(m_Positions.size(), glm::vec3(0.0f));
    for (const auto& indices : m_SubMeshes)
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a >= m_Positions.size() || b >= m_Positions.size() || c >= m_Positions.size())
                continue;
            // Left unnormalized on purpose: its length is twice the triangle's area, so large
            // faces weigh more in the sums below.
            const glm::vec3 n = glm::cross(m_Positions[b] - m_Positions[a], m_Positions[c] - m_Positions[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    // Vertices without a triangle, or whose faces cancel out, have a zero sum that cannot be
    // normalized; they get the up vector.
    for (glm::vec3& n : normals)
        n = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    SetNormals(std::move(normals));
}

bool Mesh::Validate() const
{
    const size_t count = m_Positions.size();
    std::string fault;
    if ((!m_Normals.empty() && m_Normals.size() != count) || (!m_UV.empty() && m_UV.size() != count) ||
        (!m_UV2.empty() && m_UV2.size() != count) || (!m_Colors.empty() && m_Colors.size() != count))
        fault = "vertex arrays of different lengths";
    for (size_t s = 0; s < m_SubMeshes.size() && fault.empty(); ++s)
    {
        if (m_SubMeshes[s].size() % 3 != 0)
            fault = "sub-mesh " + std::to_string(s) + " has an index count that is not a multiple of 3";
        for (uint32_t index : m_SubMeshes[s])
            if (index >= count)
            {
                fault = "sub-mesh " + std::to_string(s) + " has index " + std::to_string(index) + " past its " +
                        std::to_string(count) + " vertices";
                break;
            }
    }
    if (fault.empty())
        return true;
    // The flag is never cleared, so a mesh logs one fault in its lifetime, even if later data
    // fails in another way.
    if (!m_Reported)
        Log::Error("Mesh " + (m_Name.empty() ? std::string("(unnamed)") : m_Name) + " is not drawn: " + fault);
    m_Reported = true;
    return false;
}

bool Mesh::Upload() const
{
    if (!m_Dirty)
        return m_Valid;
    // Cleared before validation, so a bad mesh is not checked again on every draw; the next setter
    // call gives it another try.
    m_Dirty = false;
    m_Valid = Validate();
    if (!m_Valid)
        return false;

    // Names are made once; later uploads refill the same buffers.
    if (!m_VertexArray)
    {
        glGenVertexArrays(1, &m_VertexArray);
        glGenBuffers(1, &m_VertexBuffer);
        glGenBuffers(1, &m_IndexBuffer);
    }
    m_HasNormals = !m_Normals.empty();
    m_HasUV = !m_UV.empty();
    m_HasUV2 = !m_UV2.empty();
    m_HasColors = !m_Colors.empty();

    // One buffer, one block per attribute.
    const size_t count = m_Positions.size();
    // The index in these arrays is also the attribute location, so their order must match the
    // location constants in the header.
    const size_t sizes[5] = {count * sizeof(glm::vec3), m_Normals.size() * sizeof(glm::vec3),
                             m_UV.size() * sizeof(glm::vec2), m_UV2.size() * sizeof(glm::vec2),
                             m_Colors.size() * sizeof(glm::vec4)};
    const void* sources[5] = {m_Positions.data(), m_Normals.data(), m_UV.data(), m_UV2.data(), m_Colors.data()};
    const GLint components[5] = {3, 3, 2, 2, 4};
    size_t total = 0;
    for (size_t size : sizes)
        total += size;
    std::vector<unsigned char> data(std::max<size_t>(total, 1));
    size_t offsets[5];
    size_t at = 0;
    for (int i = 0; i < 5; ++i)
    {
        // Four vertices with only positions and uv give sizes 48, 0, 32, 0, 0 and offsets 0, 48,
        // 48, 80, 80.
        offsets[i] = at;
        if (sizes[i])
            std::memcpy(data.data() + at, sources[i], sizes[i]);
        at += sizes[i];
    }

    std::vector<uint32_t> indices;
    m_SubMeshOffsets.clear();
    for (const auto& sub : m_SubMeshes)
    {
        // Counted in indices, not bytes: sub-meshes of 6 and 3 indices start at 0 and 6. Indices
        // are not shifted, since all sub-meshes share the same vertices.
        m_SubMeshOffsets.push_back(indices.size());
        indices.insert(indices.end(), sub.begin(), sub.end());
    }

    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
    for (GLuint location = 0; location < 5; ++location)
    {
        if (sizes[location])
        {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, components[location], GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(offsets[location]));
        }
        else
            glDisableVertexAttribArray(location);
    }
    // This binding is stored in the bound array object, so Draw only has to bind that.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(indices.size(), 1) * 4),
                 indices.empty() ? nullptr : indices.data(), GL_STATIC_DRAW);
    // Unbound first, so that later index buffer binds do not change this mesh's array object.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void Mesh::Draw(int _SubMesh) const
{
    // Upload must run before the flags and offsets below are read, because it fills them.
    if (!Upload() || _SubMesh < 0 || _SubMesh >= GetSubMeshCount())
        return;
    const size_t count = m_SubMeshes[static_cast<size_t>(_SubMesh)].size();
    if (count == 0)
        return;
    // Constant attribute values are context state, not array-object state: set them per draw.
    if (!m_HasNormals)
        glVertexAttrib4f(c_NormalLocation, 0.0f, 1.0f, 0.0f, 0.0f);
    if (!m_HasUV)
        glVertexAttrib4f(c_UVLocation, 0.0f, 0.0f, 0.0f, 1.0f);
    if (!m_HasUV2)
        glVertexAttrib4f(c_UV2Location, 0.0f, 0.0f, 0.0f, 1.0f);
    if (!m_HasColors)
        glVertexAttrib4f(c_ColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    glBindVertexArray(m_VertexArray);
    // The last argument is a byte offset into the index buffer: a sub-mesh starting at index 6
    // begins at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(m_SubMeshOffsets[static_cast<size_t>(_SubMesh)] * sizeof(uint32_t)));
    SceneFences::HoldScene();
    glBindVertexArray(0);
}
} // namespace engine
