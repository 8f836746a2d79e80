/*
 * Supplies triangle meshes to the physics world and completes ray hits with a second texture
 * coordinate. The SetMesh overloads converge on the one taking a shared ColliderMesh, which
 * validates it and swaps it in. BuildShape then wraps those arrays without copying them, so shape,
 * vertex array and mesh data must be released in that order.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

ENGINE_REGISTER_COMPONENT(engine::MeshCollider, "MeshCollider")

namespace engine
{
void MeshCollider::DeclareFields(Fields<MeshCollider>& _F)
{
    _F.Add("m_IsTrigger", &MeshCollider::m_IsTrigger)
        .Add("m_MeshData", &MeshCollider::m_MeshData)
        .Add("m_Mesh", &MeshCollider::m_Mesh);
}

void MeshCollider::OnEnable()
{
    // Triangles already present win, then the assigned render mesh, then the MeshFilter's. This
    // runs before the base call so that the collider has its triangles when it is added to the
    // world.
    if (!m_MeshData)
    {
        std::shared_ptr<const Mesh> source = m_Mesh;
        if (!source)
            if (const MeshFilter* filter = GetComponent<MeshFilter>())
                source = filter->GetMesh();
        if (source)
            SetMesh(*source);
    }
    Collider::OnEnable();
}

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider()
{
    // The shape goes before the arrays it reads.
    ReleaseShape();
}

void MeshCollider::SetMesh(std::vector<glm::vec3> _Positions, std::vector<uint32_t> _Indices, std::vector<glm::vec2> _Uv2)
{
    auto mesh = std::make_shared<ColliderMesh>();
    mesh->positions = std::move(_Positions);
    mesh->indices = std::move(_Indices);
    mesh->uv2 = std::move(_Uv2);
    SetMesh(std::move(mesh));
}

void MeshCollider::SetMesh(const Mesh& _Mesh)
{
    std::vector<uint32_t> indices;
    // Sub-mesh indices are joined without an offset, since they all point into the one vertex list
    // passed below.
    for (int s = 0; s < _Mesh.GetSubMeshCount(); ++s)
    {
        const std::vector<uint32_t>& part = _Mesh.GetTriangles(s);
        indices.insert(indices.end(), part.begin(), part.end());
    }
    SetMesh(_Mesh.GetVertices(), std::move(indices), _Mesh.GetUV2());
}

void MeshCollider::SetMesh(std::shared_ptr<const ColliderMesh> _Mesh)
{
    // Null is accepted and empties the collider; a mesh that fails validation is turned into null
    // and ends the same way.
    if (_Mesh)
    {
        if (const std::string fault = _Mesh->Validate(); !fault.empty())
        {
            Log::Error("MeshCollider on " + GetGameObject().GetName() + ": " + fault);
            _Mesh.reset();
        }
    }
    // The order matters: the shape reads through the vertex array, which points into the mesh
    // data, and the last assignment may free that data.
    ReleaseShape();
    m_VertexArray.reset();
    m_MeshData = std::move(_Mesh);
}

Collider::ShapeKey MeshCollider::GetShapeKey(const glm::vec3& _Scale) const
{
    // The signs are kept, unlike for a box, because mirroring changes a mesh. The triangles are
    // not part of the key; SetMesh releases the shape instead.
    return {_Scale.x, _Scale.y, _Scale.z, 0, 0, 0, 0, 0};
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& _Scale) const
{
    m_VertexArray.reset();
    // Without one whole triangle there is nothing to build, and null tells the caller so.
    if (!m_MeshData || m_MeshData->indices.size() < 3)
        return nullptr;
    const ColliderMesh& mesh = *m_MeshData;
    // Bullet takes mutable pointers but only reads through them.
    m_VertexArray = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh.indices.size() / 3), reinterpret_cast<int*>(const_cast<uint32_t*>(mesh.indices.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(mesh.positions.size()),
        reinterpret_cast<btScalar*>(const_cast<glm::vec3*>(mesh.positions.data())), static_cast<int>(sizeof(glm::vec3)));
    // Scaled through the mesh interface before the tree is built, so it is built once.
    m_VertexArray->setScaling(ToBt(_Scale));
    // The shape keeps a bare pointer to the vertex array, so the member must outlive it. The two
    // flags ask for quantized bounds and for the tree to be built now.
    return std::make_unique<btBvhTriangleMeshShape>(m_VertexArray.get(), true, true);
}

Bounds MeshCollider::ComputeBounds(const glm::vec3& _Position, const glm::quat& _Rotation, const glm::vec3& _Scale) const
{
    if (!m_MeshData || m_MeshData->positions.empty())
        return {_Position, glm::vec3(0.0f)};
    // The first vertex seeds both corners; otherwise the zero start values would stretch the box
    // to the world origin.
    glm::vec3 lo(0.0f), hi(0.0f);
    bool first = true;
    for (const glm::vec3& p : m_MeshData->positions)
    {
        const glm::vec3 w = _Position + _Rotation * (_Scale * p);
        lo = first ? w : glm::min(lo, w);
        hi = first ? w : glm::max(hi, w);
        first = false;
    }
    return Bounds::FromMinMax(lo, hi);
}

void MeshCollider::CompleteHit(RaycastHit& _Hit, int _TriangleIndex, const glm::vec3& _LocalPoint) const
{
    if (!m_MeshData || m_MeshData->uv2.empty() || _TriangleIndex < 0)
        return;
    const ColliderMesh& mesh = *m_MeshData;
    // Triangle 2 uses indices 6, 7 and 8.
    const size_t base = static_cast<size_t>(_TriangleIndex) * 3;
    if (base + 2 >= mesh.indices.size())
        return;
    const uint32_t i0 = mesh.indices[base], i1 = mesh.indices[base + 1], i2 = mesh.indices[base + 2];
    // Two edges from the first corner form a basis, and the dot products solve for the hit's
    // weights in it. For corners (0,0,0), (1,0,0), (0,1,0) and a hit at (0.25, 0.5, 0), w1 is
    // 0.25, w2 is 0.5 and w0 is 0.25.
    const glm::vec3 e0 = mesh.positions[i1] - mesh.positions[i0];
    const glm::vec3 e1 = mesh.positions[i2] - mesh.positions[i0];
    const glm::vec3 d = _LocalPoint - mesh.positions[i0];
    const float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
    const float d20 = glm::dot(d, e0), d21 = glm::dot(d, e1);
    const float denominator = d00 * d11 - d01 * d01;
    // A triangle without area gives 0 here and has no weights. Written as a negated test, it also
    // catches NaN; the hit's coordinate is then left as it was.
    if (!(std::abs(denominator) > 0.0f))
        return;
    // Barycentric weights, kept inside the triangle against rounding at its edges.
    float w1 = std::clamp((d11 * d20 - d01 * d21) / denominator, 0.0f, 1.0f);
    float w2 = std::clamp((d00 * d21 - d01 * d20) / denominator, 0.0f, 1.0f);
    // Dividing by the sum keeps w0 from going negative: 0.75 and 0.5 become 0.6 and 0.4, leaving 0
    // for w0.
    if (w1 + w2 > 1.0f)
    {
        const float sum = w1 + w2;
        w1 /= sum;
        w2 /= sum;
    }
    const float w0 = 1.0f - w1 - w2;
    _Hit.textureCoord2 = w0 * mesh.uv2[i0] + w1 * mesh.uv2[i1] + w2 * mesh.uv2[i2];
}
} // namespace engine
