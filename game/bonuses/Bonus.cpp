/*
 * Brings a bonus down to the ground and gives its effect to the side whose shot touches it. Awake
 * starts the descent routine, which finds the ground, lays the shadow and moves the bonus frame by
 * frame. A trigger entry turns the shot's tag into a paint channel, then Apply carries out the
 * effect, raises the event and ends in Remove. Collection does not wait for landing, so Remove may
 * cut the descent short.
 */
#include "game/bonuses/Bonus.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/bonuses/BonusManager.h"
#include "game/enemy/Enemy.h"
#include "game/projectiles/BombExplosion.h"
#include "game/weapons/WeaponManager.h"

#include <glm/common.hpp>

#include <algorithm>

ENGINE_REGISTER_COMPONENT(game::Bonus, "Bonus")

namespace game
{
namespace
{
constexpr const char* c_PlayerTag = "Projectile";
constexpr const char* c_EnemyTag = "EnemyProjectile";
constexpr int c_PlayerChannel = 0;
constexpr int c_EnemyChannel = 1;
} // namespace

void Bonus::DeclareFields(engine::Fields<Bonus>& _F)
{
    _F.Add("m_BonusType", &Bonus::m_BonusType)
        .Add("m_Curve", &Bonus::m_Curve)
        .Add("m_Duration", &Bonus::m_Duration)
        .Add("m_ShadowPlane", &Bonus::m_ShadowPlane)
        .Add("m_Parachute", &Bonus::m_Parachute);
}

// The handle is kept so that Remove can stop the descent if a shot arrives first.
void Bonus::Awake() { m_Descent = StartRoutine(ParachuteCoroutine()); }

engine::Routine Bonus::ParachuteCoroutine()
{
    const glm::vec3 from = GetTransform().GetPosition();
    const std::optional<engine::RaycastHit> hit =
        engine::Physics::Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), c_GroundRayLength);
    // With no ground within c_GroundRayLength, the bonus goes without a shadow and without raising
    // onBonusCollected.
    if (!hit)
    {
        engine::Destroy(&GetGameObject());
        co_return;
    }
    const glm::vec3 to(hit->point.x, hit->point.y + c_RestHeight, hit->point.z);
    engine::GameObject* shadow = engine::Instantiate(
        m_ShadowPlane, glm::vec3(hit->point.x, hit->point.y + c_ShadowHeight, hit->point.z), glm::quat(1, 0, 0, 0));
    if (m_shadowInstance)
        engine::Destroy(m_shadowInstance.Get());
    m_shadowInstance = shadow;
    // A duration of zero or less lands at once rather than dividing by it.
    const float duration = m_Duration > 0.0f ? m_Duration : 0.0f;
    float time = 0.0f;
    while (time < 1.0f)
    {
        // The step is a share of the whole descent: at 1.5 seconds, a frame of 0.03 seconds adds
        // 0.02, so landing takes about 50 frames.
        time = duration > 0.0f ? time + engine::Time::GetDeltaTime() / duration : 1.0f;
        // The last step can carry time past 1 and a curve may overshoot, so the result is clamped
        // to keep the bonus between its start and its resting point.
        GetTransform().SetPosition(glm::mix(from, to, glm::clamp(m_Curve.Evaluate(time), 0.0f, 1.0f)));
        co_await engine::NextFrame{};
    }
    if (m_shadowInstance)
        engine::Destroy(m_shadowInstance.Get());
    m_Landed = true;
    if (m_Parachute)
        StartRoutine(FoldParachuteCoroutine());
}

engine::Routine Bonus::FoldParachuteCoroutine()
{
    // The canopy sinks and shrinks onto the bonus, then goes.
    engine::Transform& canopy = m_Parachute->GetTransform();
    // Each frame scales from this starting size; reading the current scale instead would compound
    // the shrinking.
    const glm::vec3 scale = canopy.GetLocalScale();
    for (float t = 0.0f; t < 1.0f;)
    {
        t += engine::Time::GetDeltaTime() / c_ParachuteFoldTime;
        const float k = 1.0f - std::min(t, 1.0f);
        // k falls from 1 to 0. At 0.5 the width is 0.65 of its start and the height 0.5; at the
        // end they are 0.3 and 0.
        canopy.SetLocalScale(glm::vec3(scale.x * (0.3f + 0.7f * k), scale.y * k, scale.z * (0.3f + 0.7f * k)));
        co_await engine::NextFrame{};
        // The canopy may be destroyed during the wait, leaving the reference above dangling, so
        // this test comes before any further use of it.
        if (!m_Parachute)
            co_return;
    }
    m_Parachute->SetActive(false);
}

void Bonus::OnTriggerEnter(engine::Collider& _Other)
{
    // Two shots entering in the same step would otherwise both collect it before it is gone.
    if (m_Collected)
        return;
    const engine::GameObject& other = _Other.GetGameObject();
    if (other.CompareTag(c_PlayerTag))
        Apply(c_PlayerChannel);
    else if (other.CompareTag(c_EnemyTag))
        Apply(c_EnemyChannel);
}

void Bonus::Apply(int _Channel)
{
    m_Collected = true;
    const glm::vec3 position = GetTransform().GetPosition();
    switch (m_BonusType)
    {
    case BonusType::AIRSTRIKE:
        // On the manager, so the strike goes on once the bonus is gone.
        if (BonusManager* manager = BonusManager::Instance())
            manager->AirStrike(position, _Channel);
        break;
    case BonusType::FIRERATE:
        if (_Channel == c_PlayerChannel)
        {
            if (WeaponManager* weapons = WeaponManager::Instance())
                weapons->StartFireRateBonus();
        }
        else if (Enemy* enemy = Enemy::Instance())
            enemy->StartFireRateBonus();
        break;
    case BonusType::BARIL:
    {
        // Leaving the switch early, here or when the ray finds no ground, skips only the
        // explosion: the bonus is still reported and removed.
        WeaponManager* weapons = WeaponManager::Instance();
        if (!weapons)
            break;
        // The player's barrel bursts above the ground under it; the enemy's where it is.
        glm::vec3 at = position + glm::vec3(0.0f, c_BarrelExplosionHeight, 0.0f);
        if (_Channel == c_PlayerChannel)
        {
            const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(position, -GetTransform().Up());
            if (!hit)
                break;
            at.y = hit->point.y + c_BarrelExplosionHeight;
        }
        if (engine::GameObject* clone = engine::Instantiate(weapons->GetBombExploder(), at, glm::quat(1, 0, 0, 0)))
            if (BombExplosion* explosion = clone->GetComponent<BombExplosion>())
                explosion->Init(c_BarrelSplatScale, _Channel, false, true);
        break;
    }
    }
    onBonusCollected.Raise(m_BonusType, _Channel);
    Remove();
}

void Bonus::Remove()
{
    // A shot can collect the bonus in mid-air, so the descent must not go on moving it.
    StopRoutine(m_Descent);
    if (m_shadowInstance)
        engine::Destroy(m_shadowInstance.Get());
    engine::Destroy(&GetGameObject());
}
} // namespace game
