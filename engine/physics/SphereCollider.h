/*
 * Holds the sphere's radius and centre and hands them to the collider base through its overrides;
 * the setters also mark the shape dirty, so a change reaches the physics world.
 */
#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/physics/Collider.h"

namespace engine
{
// A sphere of m_Radius around m_Center; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider
{
public:
    static void DeclareFields(Fields<SphereCollider>& _F);

    float GetRadius() const { return m_Radius; }
    void SetRadius(float _Radius)
    {
        m_Radius = _Radius;
        MarkShapeDirty();
    }
    glm::vec3 GetCenter() const { return m_Center; }
    void SetCenter(const glm::vec3& _Center)
    {
        m_Center = _Center;
        MarkShapeDirty();
    }

    // In the object's local units, before scaling. Assigning the field directly skips the
    // MarkShapeDirty call that SetRadius makes.
    float m_Radius = 0.5f;
    glm::vec3 m_Center{0.0f};

protected:
    ShapeKey GetShapeKey(const glm::vec3& _Scale) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& _Scale) const override;
    glm::vec3 GetLocalCenter() const override { return m_Center; }
    Bounds ComputeBounds(const glm::vec3& _Position, const glm::quat& _Rotation, const glm::vec3& _Scale) const override;
};
} // namespace engine
