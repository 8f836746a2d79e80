/*
 * Gives a body one set of motion calls that work with or without a Bullet body behind it.
 * Velocities live in Bullet while a body built as non-kinematic exists, and in the members
 * otherwise. Forces and torques add up in pending sums, while linear impulses and velocity changes
 * read the current velocity and set a new one.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

ENGINE_REGISTER_COMPONENT(engine::Rigidbody, "Rigidbody")

namespace engine
{
void Rigidbody::DeclareFields(Fields<Rigidbody>& _F)
{
    _F.Add("m_Mass", &Rigidbody::m_Mass)
        .Add("m_Drag", &Rigidbody::m_Drag)
        .Add("m_AngularDrag", &Rigidbody::m_AngularDrag)
        .Add("m_UseGravity", &Rigidbody::m_UseGravity)
        .Add("m_IsKinematic", &Rigidbody::m_IsKinematic);
}

Rigidbody::~Rigidbody()
{
    // A body destroyed while still active leaves the world here, as the world holds plain pointers
    // to its bodies.
    if (m_Active)
        PhysicsWorld::Get().Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Rigidbody::OnDisable() { PhysicsWorld::Get().Remove(*this); }

glm::vec3 Rigidbody::GetVelocity() const
{
    return (m_Rigid && !m_BuiltKinematic) ? ToGlm(m_Rigid->getLinearVelocity()) : m_Velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& _Velocity)
{
    // Stored even when Bullet takes the value too, so the getter has it to return without a
    // dynamic body.
    m_Velocity = _Velocity;
    if (m_Rigid && !m_BuiltKinematic)
        m_Rigid->setLinearVelocity(ToBt(_Velocity));
}

glm::vec3 Rigidbody::GetAngularVelocity() const
{
    return (m_Rigid && !m_BuiltKinematic) ? ToGlm(m_Rigid->getAngularVelocity()) : m_AngularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& _Radians)
{
    m_AngularVelocity = _Radians;
    if (m_Rigid && !m_BuiltKinematic)
        m_Rigid->setAngularVelocity(ToBt(_Radians));
}

void Rigidbody::AddForce(const glm::vec3& _Force, ForceMode _Mode)
{
    if (m_IsKinematic)
        return;
    // Keeps the impulse division finite for a zero or negative mass.
    const float mass = m_Mass > 0.0f ? m_Mass : 1e-6f;
    switch (_Mode)
    {
    case ForceMode::FORCE:
        m_PendingForce += _Force;
        break;
    case ForceMode::ACCELERATION:
        // Turned into a force with the mass at the time of the call: 3 at mass 2 adds 6.
        m_PendingForce += _Force * mass;
        break;
    case ForceMode::IMPULSE:
        SetVelocity(GetVelocity() + _Force / mass);
        break;
    case ForceMode::VELOCITY_CHANGE:
        SetVelocity(GetVelocity() + _Force);
        break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& _Torque, ForceMode _Mode)
{
    if (m_IsKinematic)
        return;
    switch (_Mode)
    {
    case ForceMode::FORCE:
        m_PendingTorque += _Torque;
        break;
    case ForceMode::ACCELERATION:
        // Summed apart from the torques, since turning it into one takes the inertia.
        m_PendingAngularAcceleration += _Torque;
        break;
    case ForceMode::IMPULSE:
        // The inertia is the shape's: without a body yet, the impulse waits for one.
        if (m_Rigid && !m_BuiltKinematic)
            m_Rigid->applyTorqueImpulse(ToBt(_Torque));
        else
            m_PendingTorqueImpulse += _Torque;
        break;
    case ForceMode::VELOCITY_CHANGE:
        SetAngularVelocity(GetAngularVelocity() + _Torque);
        break;
    }
}
} // namespace engine
