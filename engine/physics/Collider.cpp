/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and
 * destruction removes it if still registered. Bounds come from the current transform, not from the
 * shape last built.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

namespace engine
{
Collider::Collider() = default;

Collider::~Collider()
{
    if (m_Registered)
        PhysicsWorld::Get().Remove(*this);
}

Bounds Collider::GetBounds() const
{
    const Transform& transform = GetTransform();
    return ComputeBounds(transform.GetPosition(), transform.GetRotation(), transform.GetLossyScale());
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Collider::OnDisable() { PhysicsWorld::Get().Remove(*this); }

void Collider::ReleaseShape() { PhysicsWorld::Get().Invalidate(*this); }
} // namespace engine
