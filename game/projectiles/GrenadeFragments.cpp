#include "game/projectiles/GrenadeFragments.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/projectiles/ProjectileFX.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

ENGINE_REGISTER_COMPONENT(game::GrenadeFragments, "GrenadeFragments")

namespace game
{
void GrenadeFragments::DeclareFields(engine::Fields<GrenadeFragments>& _F)
{
    _F.Add("m_Exploder", &GrenadeFragments::m_Exploder)
        .Add("m_MinForce", &GrenadeFragments::m_MinForce)
        .Add("m_MaxForce", &GrenadeFragments::m_MaxForce);
}

void GrenadeFragments::Awake()
{
    m_Time = engine::Time::GetTime();
    m_RbSelf = GetComponent<engine::Rigidbody>();
    // Three up and the square root of two outward, toward one of 360 headings.
    const float yaw = glm::radians(static_cast<float>(engine::Random::Range(0, 360)));
    const glm::vec3 direction = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::vec3(1.0f, 3.0f, 1.0f);
    const float force = engine::Random::Range(m_MinForce, m_MaxForce);
    if (engine::Rigidbody* body = m_RbSelf.Get())
        body->AddForce(direction * force, engine::ForceMode::IMPULSE);
}

void GrenadeFragments::Update()
{
    if (engine::Time::GetTime() > m_Time + c_LifeTime)
        Burst();
}

void GrenadeFragments::OnCollisionEnter(const engine::Collision& /*_Collision*/)
{
    if (engine::Time::GetTime() > m_Time + c_ArmDelay)
        Burst();
}

void GrenadeFragments::Burst()
{
    // A contact and the time limit can both fall in one frame, and destruction waits for the end
    // of it: one burst only.
    if (m_Burst)
        return;
    m_Burst = true;
    const glm::vec3 position = GetTransform().GetPosition();
    ProjectileFX::Play(ProjectileFX::c_SplashBlue, position);
    engine::Instantiate(m_Exploder, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    engine::Destroy(&GetGameObject());
}
} // namespace game
