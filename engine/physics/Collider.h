#pragma once

#include "engine/core/Component.h"
#include "engine/core/Bounds.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <array>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace engine
{
class Rigidbody;

// Base of the collision shapes. An enabled collider on an active object is in the physics world;
// without a Rigidbody on its object it is static, and moving its transform moves it before the next
// step or query. A trigger takes part in no contact and is never hit by queries: it reports the
// colliders that begin to overlap it with OnTriggerEnter.
class Collider : public Component
{
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool _IsTrigger)
    {
        m_IsTrigger = _IsTrigger;
        MarkShapeDirty();
    }

    // World-space box around the shape where its transform is now, enabled or not.
    Bounds GetBounds() const;
    // The rigid body that carries this collider, if it is the simulated shape of one.
    Rigidbody* GetAttachedRigidbody() const { return m_Body; }
    bool IsInWorld() const { return m_InWorld; }
    // Meshes are concave: never simulated, never swept.
    bool IsConvexShape() const { return IsConvex(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The numbers a shape is built from, scaled; any change rebuilds it before the next step.
    using ShapeKey = std::array<float, 8>;
    virtual ShapeKey GetShapeKey(const glm::vec3& _Scale) const = 0;
    // Null when the collider has nothing to build (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& _Scale) const = 0;
    // Offset of the shape from its object, in the object's local space.
    virtual glm::vec3 GetLocalCenter() const { return glm::vec3(0.0f); }
    virtual Bounds ComputeBounds(const glm::vec3& _Position, const glm::quat& _Rotation,
                                 const glm::vec3& _Scale) const = 0;
    virtual bool IsConvex() const { return true; }
    // Fills what only this shape knows about a ray hit (the texture coordinate of a mesh);
    // _LocalPoint is the hit in the unscaled space of the shape.
    virtual void CompleteHit(RaycastHit& /*_Hit*/, int /*_TriangleIndex*/, const glm::vec3& /*_LocalPoint*/) const {}
    // The shape is rebuilt before the next query (setters call it).
    void MarkShapeDirty() { m_NeedsBuild = true; }
    // Drops the Bullet shape now (before data it points at changes); it is rebuilt before the next
    // step or query.
    void ReleaseShape();

    bool m_IsTrigger = false;

private:
    friend class PhysicsWorld;

    std::unique_ptr<btCollisionShape> m_Shape;
    std::unique_ptr<btCollisionObject> m_Object;
    Rigidbody* m_Body = nullptr;
    bool m_Registered = false;
    bool m_InWorld = false;
    bool m_NeedsBuild = true;
    bool m_BuiltTrigger = false;
    // Bullet keeps the pairs it made: a new layer enters the world again to be paired anew.
    int m_BuiltLayer = 0;
    ShapeKey m_BuiltKey{};
    glm::vec3 m_BuiltScale{1.0f};
    glm::vec3 m_BuiltCenter{0.0f};
    glm::mat4 m_BuiltMatrix{0.0f};
    // Where the shape was at the last trigger pass, for the sweep of a mover.
    glm::vec3 m_SweepPosition{0.0f};
    glm::quat m_SweepRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_HasSweepStart = false;
};
} // namespace engine
