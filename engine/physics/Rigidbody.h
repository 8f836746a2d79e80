#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

class btRigidBody;

namespace engine
{
class Collider;

enum class ForceMode
{
    FORCE,           // mass x distance / s^2, over the next step
    ACCELERATION,    // distance / s^2, over the next step, whatever the mass
    IMPULSE,         // mass x distance / s, at once
    VELOCITY_CHANGE  // distance / s, at once, whatever the mass
};

// Makes its object simulated: the first enabled non-trigger collider of the same object is its
// shape (meshes excepted), and each physics step writes the simulated pose back to the transform.
// A kinematic body follows its transform and pushes dynamic bodies. Velocity and impulses work
// before the body enters the world (a creation step may throw it), and carry over when it does.
class Rigidbody : public Component
{
public:
    static void DeclareFields(Fields<Rigidbody>& _F);

    ~Rigidbody() override;

    float GetMass() const { return m_Mass; }
    void SetMass(float _Mass) { m_Mass = _Mass; }
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool _UseGravity) { m_UseGravity = _UseGravity; }
    bool IsKinematic() const { return m_IsKinematic; }
    void SetKinematic(bool _IsKinematic) { m_IsKinematic = _IsKinematic; }
    float GetDrag() const { return m_Drag; }
    void SetDrag(float _Drag) { m_Drag = _Drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float _AngularDrag) { m_AngularDrag = _AngularDrag; }

    glm::vec3 GetVelocity() const;
    void SetVelocity(const glm::vec3& _Velocity);
    glm::vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& _Radians);
    void AddForce(const glm::vec3& _Force, ForceMode _Mode = ForceMode::FORCE);
    void AddTorque(const glm::vec3& _Torque, ForceMode _Mode = ForceMode::FORCE);

    // The collider the body is simulated with; null while it has none in the world.
    Collider* GetCollider() const { return m_Collider; }

    void OnEnable() override;
    void OnDisable() override;

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;

private:
    friend class PhysicsWorld;

    // The body's own state while it has no Bullet body.
    glm::vec3 m_Velocity{0.0f};
    glm::vec3 m_AngularVelocity{0.0f};
    // Forces and torques wait for the next step; a torque impulse waits for a body to know its inertia.
    glm::vec3 m_PendingForce{0.0f};
    glm::vec3 m_PendingTorque{0.0f};
    glm::vec3 m_PendingAngularAcceleration{0.0f};
    glm::vec3 m_PendingTorqueImpulse{0.0f};
    btRigidBody* m_Rigid = nullptr;
    Collider* m_Collider = nullptr;
    float m_BuiltMass = 0.0f;
    bool m_BuiltKinematic = false;
    bool m_Active = false;
};
} // namespace engine
