#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/physics/Collider.h"

namespace engine
{
// A capsule along local axis m_Direction (0 x, 1 y, 2 z); m_Height is the whole length, caps
// included, and never less than the diameter.
class CapsuleCollider : public Collider
{
public:
    static void DeclareFields(Fields<CapsuleCollider>& _F);

    float GetRadius() const { return m_Radius; }
    void SetRadius(float _Radius)
    {
        m_Radius = _Radius;
        MarkShapeDirty();
    }
    float GetHeight() const { return m_Height; }
    void SetHeight(float _Height)
    {
        m_Height = _Height;
        MarkShapeDirty();
    }
    int GetDirection() const { return m_Direction; }
    void SetDirection(int _Direction)
    {
        m_Direction = _Direction;
        MarkShapeDirty();
    }
    glm::vec3 GetCenter() const { return m_Center; }
    void SetCenter(const glm::vec3& _Center)
    {
        m_Center = _Center;
        MarkShapeDirty();
    }

    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
    glm::vec3 m_Center{0.0f};

protected:
    ShapeKey GetShapeKey(const glm::vec3& _Scale) const override;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& _Scale) const override;
    glm::vec3 GetLocalCenter() const override { return m_Center; }
    Bounds ComputeBounds(const glm::vec3& _Position, const glm::quat& _Rotation, const glm::vec3& _Scale) const override;

private:
    struct Scaled
    {
        int axis;
        float radius;
        // Length of the straight part between the two caps.
        float straight;
    };
    Scaled GetScaled(const glm::vec3& _Scale) const;
};
} // namespace engine
