/*
 * Flies the enemy round a circle and fires paint shots on a timer. A level supplies the centre and
 * sizes through RegisterData; Start launches the flight routine, which runs in all phases, while
 * Update fires only when m_IsPlaying is set. Phase changes drive that flag, the start of the play
 * clock and the direction of flight. The bonus routine and the overtime factor both act by scaling
 * the interval that Update waits between shots.
 */
#include "game/enemy/Enemy.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/FSMManager.h"
#include "game/core/GameManager.h"
#include "game/projectiles/Projectile.h"

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

ENGINE_REGISTER_COMPONENT(game::Enemy, "Enemy")

namespace game
{
void Enemy::DeclareFields(engine::Fields<Enemy>& _F)
{
    _F.Add("m_FireRate", &Enemy::m_FireRate)
        .Add("m_FireRateBonusDuration", &Enemy::m_FireRateBonusDuration)
        .Add("m_ProjectilePrefab", &Enemy::m_ProjectilePrefab)
        .Add("m_MeshChildHelico", &Enemy::m_MeshChildHelico)
        .Add("m_OvertimeStart", &Enemy::m_OvertimeStart)
        .Add("m_OvertimeRamp", &Enemy::m_OvertimeRamp)
        .Add("m_OvertimeFireRate", &Enemy::m_OvertimeFireRate);
}

// Example: with a start of 60, a ramp of 30 and an overtime rate of 0.5, 75 seconds of play give t
// = 0.5 and a factor of 0.75. From 90 seconds on, the clamp holds it at 0.5.
float Enemy::OvertimeFactor(double _PlaySeconds) const
{
    if (m_OvertimeStart <= 0.0f || _PlaySeconds <= m_OvertimeStart)
        return 1.0f;
    // A ramp of zero or less reaches the full rate at once.
    const double t = m_OvertimeRamp > 0.0f ? (_PlaySeconds - m_OvertimeStart) / m_OvertimeRamp : 1.0;
    return glm::mix(1.0f, m_OvertimeFireRate, static_cast<float>(glm::clamp(t, 0.0, 1.0)));
}

bool Enemy::IsInOvertime() const
{
    return m_IsPlaying && m_OvertimeStart > 0.0f && engine::Time::GetTime() - m_PlayStart > m_OvertimeStart;
}

void Enemy::RegisterData(engine::Transform* _Center, float _Dist, float _Duration, float _ShootRadius)
{
    m_Center = _Center;
    m_Dist = _Dist;
    m_Duration = _Duration;
    m_ShootRadius = _ShootRadius;
}

void Enemy::Awake()
{
    m_FireRateBonus = 1.0f;
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen(
        [this](GamePhase _Old, GamePhase _New) { OnGamePhaseChanged(_Old, _New); });
}

void Enemy::Start() { StartRoutine(RotateCoroutine()); }

void Enemy::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    // The direction and the model's quarter turn are set together, since the model would otherwise
    // fly backwards. Without a manager the last direction stays.
    case GamePhase::MAIN_MENU:
        if (GameManager* manager = GameManager::Instance())
            m_InvertedRot = manager->GetInvertedDirection();
        // The body faces the centre; a quarter turn points the model along its travel.
        if (engine::GameObject* helico = m_MeshChildHelico.Get())
            helico->GetTransform().SetLocalRotation(engine::EulerToQuat({0.0f, m_InvertedRot ? 90.0f : -90.0f, 0.0f}));
        m_IsPlaying = false;
        break;
    case GamePhase::GAME:
        // A repeated announcement keeps the clock of the level.
        if (!m_IsPlaying)
            m_PlayStart = engine::Time::GetTime();
        m_IsPlaying = true;
        break;
    case GamePhase::SUCCESS:
    case GamePhase::FAILURE:
        m_IsPlaying = false;
        break;
    }
}

void Enemy::Update()
{
    if (!m_IsPlaying)
        return;
    const double now = engine::Time::GetTime();
    // Despite its name m_FireRate is a time in seconds, so smaller factors mean faster fire: 1
    // second with a bonus of 0.5 and an overtime factor of 0.75 gives 0.375 seconds.
    const float interval = m_FireRate * m_FireRateBonus * OvertimeFactor(now - m_PlayStart);
    if (!(now - m_FireTime > static_cast<double>(interval)))
        return;
    // Counting restarts from now and not from when the shot was due, so a long frame gives one
    // late shot and no burst.
    m_FireTime = now;
    engine::Transform* center = m_Center.Get();
    const glm::vec3 origin = center ? center->GetPosition() : glm::vec3(0.0f);
    const glm::vec2 offset = engine::Random::InsideUnitCircle() * m_ShootRadius;
    // Aimed at the centre's height: the shot flies down across the arena and paints what it
    // meets first.
    FireProjectile({origin.x + offset.x, origin.y, origin.z + offset.y});
}

void Enemy::FireProjectile(const glm::vec3& _Target)
{
    if (!m_ProjectilePrefab)
        return;
    engine::GameObject* clone = engine::Instantiate(m_ProjectilePrefab);
    if (!clone)
        return;
    // The template keeps its own rotation; only the place is the enemy's.
    clone->GetTransform().SetPosition(GetTransform().GetPosition());
    if (Projectile* projectile = clone->GetComponent<Projectile>())
        projectile->Play(_Target, c_ProjectileSpeed, c_PaintChannel);
    // Reached only when a clone was made, so a failed shot is neither counted nor announced.
    ++m_ShotCount;
    if (onEnemyShoot.HasSubscribers())
        onEnemyShoot.Raise(_Target);
}

void Enemy::StartFireRateBonus()
{
    // An earlier bonus must be stopped first, or its end would reset the factor in the middle of
    // the new one. With 5 seconds and a second pickup at 3, the bonus ends at 8 and not at 5.
    StopRoutine(m_FireRateBonusRoutine);
    m_FireRateBonusRoutine = StartRoutine(FireRateBonusCoroutine());
}

engine::Routine Enemy::FireRateBonusCoroutine()
{
    m_FireRateBonus = 0.5f;
    engine::WaitSeconds wait{m_FireRateBonusDuration};
    co_await wait;
    m_FireRateBonus = 1.0f;
}

engine::Routine Enemy::RotateCoroutine()
{
    float t = 0.0f;
    for (;;)
    {
        // A finished lap starts again from zero; the overshoot is dropped.
        if (t >= 1.0f)
            t = 0.0f;
        // m_Duration is the seconds of one lap and must not be zero.
        t += engine::Time::GetDeltaTime() / m_Duration;
        const float clamped = glm::clamp(t, 0.0f, 1.0f);
        // Both ends of the range are the same point of the circle, so starting a new lap causes no
        // jump. A quarter of the way through a lap that is not inverted, yaw is -90 degrees, which
        // puts the enemy at x = -m_Dist, z = 0.
        const float yaw = glm::radians(m_InvertedRot ? glm::mix(180.0f, -180.0f, clamped) : glm::mix(-180.0f, 180.0f, clamped));
        engine::Transform& transform = GetTransform();
        const float height = transform.GetPosition().y;
        transform.SetPosition({std::sin(yaw) * m_Dist, height, std::cos(yaw) * m_Dist});
        // Done after the move, so the enemy faces the centre from its new place; without a centre
        // it keeps its rotation.
        if (engine::Transform* center = m_Center.Get())
            transform.LookAt(center->GetPosition());
        co_await engine::NextFrame{};
    }
}
} // namespace game
