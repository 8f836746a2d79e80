/*
 * Builds a capsule's key, Bullet shape and world bounds. Each of them goes through GetScaled,
 * which reduces the fields and the scale to an axis, a radius and a straight length, so the three
 * cannot disagree.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BulletConvert.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

ENGINE_REGISTER_COMPONENT(engine::CapsuleCollider, "CapsuleCollider")

namespace engine
{
void CapsuleCollider::DeclareFields(Fields<CapsuleCollider>& _F)
{
    _F.Add("m_IsTrigger", &CapsuleCollider::m_IsTrigger)
        .Add("m_Radius", &CapsuleCollider::m_Radius)
        .Add("m_Height", &CapsuleCollider::m_Height)
        .Add("m_Direction", &CapsuleCollider::m_Direction)
        .Add("m_Center", &CapsuleCollider::m_Center);
}

CapsuleCollider::Scaled CapsuleCollider::GetScaled(const glm::vec3& _Scale) const
{
    const int axis = std::clamp(m_Direction, 0, 2);
    const glm::vec3 s = glm::abs(_Scale);
    // The caps stay round under uneven scale by taking the larger of the two cross scales: radius
    // 0.5 along y at scale (1, 2, 3) becomes 1.5.
    const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float radius = std::abs(m_Radius) * radial;
    // Never shorter than the two caps, so the straight part cannot go negative; at the limit it is
    // 0 and the capsule is a sphere.
    const float height = std::max(std::abs(m_Height) * s[axis], 2.0f * radius);
    return {axis, radius, height - 2.0f * radius};
}

Collider::ShapeKey CapsuleCollider::GetShapeKey(const glm::vec3& _Scale) const
{
    const Scaled c = GetScaled(_Scale);
    return {static_cast<float>(c.axis), c.radius, c.straight, 0, 0, 0, 0, 0};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& _Scale) const
{
    const Scaled c = GetScaled(_Scale);
    // Bullet's height excludes the caps, so the straight length is passed. Its plain capsule
    // stands along y.
    switch (c.axis)
    {
    case 0:
        return std::make_unique<btCapsuleShapeX>(c.radius, c.straight);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(c.radius, c.straight);
    default:
        return std::make_unique<btCapsuleShape>(c.radius, c.straight);
    }
}

Bounds CapsuleCollider::ComputeBounds(const glm::vec3& _Position, const glm::quat& _Rotation, const glm::vec3& _Scale) const
{
    const Scaled c = GetScaled(_Scale);
    glm::vec3 axis(0.0f);
    axis[c.axis] = 0.5f * c.straight;
    // The bounds are those of the rotated middle segment, grown by the radius on every side.
    const glm::vec3 half = glm::abs(_Rotation * axis);
    return {_Position + _Rotation * (_Scale * m_Center), half + glm::vec3(c.radius)};
}
} // namespace engine
