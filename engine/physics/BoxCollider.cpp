/*
 * Turns a box's size and scale into a shape key, a Bullet box and a world bounding box. All three
 * start from the same half extents, so they agree on the size. The centre affects neither key nor
 * shape: it only shifts the bounds here, and the base class reads it through GetLocalCenter.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BulletConvert.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

ENGINE_REGISTER_COMPONENT(engine::BoxCollider, "BoxCollider")

namespace engine
{
namespace
{
// Bullet's default margin, smaller for thin boxes so the outer size stays the one asked for.
constexpr float c_Margin = 0.04f;

// The absolute value keeps a mirrored scale from giving negative extents: size 2 at scale -3 gives
// 3.
glm::vec3 HalfExtents(const glm::vec3& _Size, const glm::vec3& _Scale) { return glm::abs(_Size * _Scale) * 0.5f; }
} // namespace

void BoxCollider::DeclareFields(Fields<BoxCollider>& _F)
{
    _F.Add("m_IsTrigger", &BoxCollider::m_IsTrigger).Add("m_Size", &BoxCollider::m_Size).Add("m_Center", &BoxCollider::m_Center);
}

Collider::ShapeKey BoxCollider::GetShapeKey(const glm::vec3& _Scale) const
{
    const glm::vec3 h = HalfExtents(m_Size, _Scale);
    return {h.x, h.y, h.z, 0, 0, 0, 0, 0};
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& _Scale) const
{
    const glm::vec3 h = HalfExtents(m_Size, _Scale);
    auto shape = std::make_unique<btBoxShape>(ToBt(h));
    // The box keeps its outer size when its margin changes.
    shape->setMargin(std::min({c_Margin, h.x, h.y, h.z}));
    return shape;
}

Bounds BoxCollider::ComputeBounds(const glm::vec3& _Position, const glm::quat& _Rotation, const glm::vec3& _Scale) const
{
    const glm::mat3 r = glm::mat3_cast(_Rotation);
    const glm::vec3 h = HalfExtents(m_Size, _Scale);
    glm::vec3 extents(0.0f);
    // Sums how far each rotated half axis reaches along the world axes: a unit cube turned 45
    // degrees about y reaches about 0.707 on x and z.
    for (int axis = 0; axis < 3; ++axis)
        extents += glm::abs(r[axis]) * h[axis];
    return {_Position + _Rotation * (_Scale * m_Center), extents};
}
} // namespace engine
