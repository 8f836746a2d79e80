#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/physics/ColliderMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderFieldTraits.h"

class btTriangleIndexVertexArray;

namespace engine
{
class Mesh;

// A static triangle mesh (Bullet BVH). A ray hit on it reports the triangle and, when the mesh has
// a second texture coordinate set, that coordinate interpolated inside the triangle. Rays hit
// both faces of a triangle. Never simulated: a Rigidbody on the same object leaves it static.
// Its triangles come from, in this order: m_MeshData (arrays in the file or set in code), m_Mesh
// (a render mesh, in the MeshFilter form), or the object's MeshFilter when it is enabled.
class MeshCollider : public Collider
{
public:
    static void DeclareFields(Fields<MeshCollider>& _F);

    MeshCollider();
    ~MeshCollider() override;

    // Copies the arrays (uv2 may be empty). Bad arrays (index out of range, a count that does not
    // fit) are refused with an error line and leave the collider empty.
    void SetMesh(std::vector<glm::vec3> _Positions, std::vector<uint32_t> _Indices, std::vector<glm::vec2> _Uv2 = {});
    void SetMesh(std::shared_ptr<const ColliderMesh> _Mesh);
    // The triangles of every sub-mesh of a render mesh, with its second texture coordinates.
    void SetMesh(const Mesh& _Mesh);
    const std::shared_ptr<const ColliderMesh>& GetMesh() const { return m_MeshData; }

    void OnEnable() override;

protected:
    ShapeKey GetShapeKey(const glm::vec3& _Scale) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& _Scale) const override;
    Bounds ComputeBounds(const glm::vec3& _Position, const glm::quat& _Rotation, const glm::vec3& _Scale) const override;
    bool IsConvex() const override { return false; }
    void CompleteHit(RaycastHit& _Hit, int _TriangleIndex, const glm::vec3& _LocalPoint) const override;

private:
    std::shared_ptr<const ColliderMesh> m_MeshData;
    std::shared_ptr<const Mesh> m_Mesh;
    // What the Bullet shape reads the triangles through; lives as long as the shape.
    mutable std::unique_ptr<btTriangleIndexVertexArray> m_VertexArray;
};
} // namespace engine
