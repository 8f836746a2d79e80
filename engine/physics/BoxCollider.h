/*
 * Declares the box form of a collider: the setters store a value and mark the shape dirty, and the
 * overrides supply the base class with key, shape, offset and bounds.
 */
#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/physics/Collider.h"

namespace engine
{
// A box of m_Size around m_Center, both in the object's local space.
class BoxCollider : public Collider
{
public:
    static void DeclareFields(Fields<BoxCollider>& _F);

    glm::vec3 GetSize() const { return m_Size; }
    void SetSize(const glm::vec3& _Size)
    {
        m_Size = _Size;
        MarkShapeDirty();
    }
    glm::vec3 GetCenter() const { return m_Center; }
    void SetCenter(const glm::vec3& _Center)
    {
        m_Center = _Center;
        MarkShapeDirty();
    }

    // Size and centre are in local units, before scale. Writing these fields directly skips the
    // MarkShapeDirty call that the setters make.
    glm::vec3 m_Size{1.0f};
    glm::vec3 m_Center{0.0f};

protected:
    ShapeKey GetShapeKey(const glm::vec3& _Scale) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& _Scale) const override;
    glm::vec3 GetLocalCenter() const override { return m_Center; }
    Bounds ComputeBounds(const glm::vec3& _Position, const glm::quat& _Rotation, const glm::vec3& _Scale) const override;
};
} // namespace engine
