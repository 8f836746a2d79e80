/*
 * Turns a radius, a centre and the object's scale into a Bullet sphere, its key and its bounds,
 * all three with the same scaled radius so they cannot disagree on the size.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/assets/TypeRegistry.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

ENGINE_REGISTER_COMPONENT(engine::SphereCollider, "SphereCollider")

namespace engine
{
namespace
{
float ScaledRadius(float _Radius, const glm::vec3& _Scale)
{
    // Absolute values let a mirrored object keep a positive radius: 0.5 at scale (1, -3, 2) gives
    // 1.5.
    const glm::vec3 s = glm::abs(_Scale);
    return std::abs(_Radius) * std::max({s.x, s.y, s.z});
}
} // namespace

void SphereCollider::DeclareFields(Fields<SphereCollider>& _F)
{
    _F.Add("m_IsTrigger", &SphereCollider::m_IsTrigger)
        .Add("m_Radius", &SphereCollider::m_Radius)
        .Add("m_Center", &SphereCollider::m_Center);
}

Collider::ShapeKey SphereCollider::GetShapeKey(const glm::vec3& _Scale) const
{
    return {ScaledRadius(m_Radius, _Scale), 0, 0, 0, 0, 0, 0, 0};
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& _Scale) const
{
    return std::make_unique<btSphereShape>(ScaledRadius(m_Radius, _Scale));
}

Bounds SphereCollider::ComputeBounds(const glm::vec3& _Position, const glm::quat& _Rotation, const glm::vec3& _Scale) const
{
    // The centre is scaled with its sign, then rotated, then moved; the radius needs no rotation.
    return {_Position + _Rotation * (_Scale * m_Center), glm::vec3(ScaledRadius(m_Radius, _Scale))};
}
} // namespace engine
