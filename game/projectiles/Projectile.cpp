/*
 * Carries what paint shots share: launch, straight flight, the closing splash and removal when a
 * level ends. Play stores the shot's state and subscribes to phase changes; a subclass then starts
 * a flight routine, which moves the transform once per frame until a hit or the distance limit.
 * The splash turns randomly chosen ray hits into sphere queries that paint and tally through
 * PaintCollidersAround. Subclasses change the outcome by overriding the impact, splash and paint
 * source methods.
 */
#include "game/projectiles/Projectile.h"

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture2D.h"
#include "game/core/FSMManager.h"
#include "game/painting/PaintTarget.h"
#include "game/projectiles/ProjectileFX.h"
#include "game/projectiles/SplashRayPattern.h"

#include <glm/geometric.hpp>

namespace game
{
Velvik::Brush Projectile::MakeBrush(float _SplatScale, int _Channel)
{
    Velvik::Brush brush;
    brush.splatTexture = engine::Resources::GetTexture("splats");
    brush.splatsX = 4;
    brush.splatsY = 4;
    brush.splatScale = _SplatScale;
    brush.splatChannel = _Channel;
    return brush;
}

void Projectile::PaintCollidersAround(const glm::vec3& _Position, float _Radius, const glm::vec3& _Normal,
                                      Velvik::Brush& _Brush, PaintTally::Source _Source, int _Times)
{
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(_Position, _Radius, Velvik::PaintTarget::c_PaintQueryLayers))
    {
        Velvik::PaintTarget* target = collider->GetComponent<Velvik::PaintTarget>();
        // The whole batch is tallied at once: a scale of 4 with _Times 2 adds 2 * 4 * 4 = 32.
        if (target)
            PaintTally::Add(_Source, _Brush.splatChannel, double(_Times) * _Brush.splatScale * _Brush.splatScale);
        for (int i = 0; i < _Times; ++i)
            Velvik::PaintTarget::PaintObject(target, _Position, _Normal, _Brush);
    }
}

void Projectile::Play(const glm::vec3& _Target, float _Speed, int _ColorIndex)
{
    m_ColorType = _ColorIndex;
    m_Speed = _Speed;
    m_Target = _Target;
    // A second Play keeps one subscription.
    if (!m_PhaseSubscription.IsActive())
        m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen(
            [this](GamePhase _Old, GamePhase _New) { OnGamePhaseChanged(_Old, _New); });
}

// Stopping the routines matters because destruction waits for the end of the frame: a flight
// resumed before then could still splash.
void Projectile::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    if (_NewPhase != GamePhase::SUCCESS && _NewPhase != GamePhase::FAILURE)
        return;
    // Removed silently: no effect, no paint.
    StopAllRoutines();
    engine::Destroy(&GetGameObject());
}

void Projectile::OnDestroy()
{
    // The handler captures this, so the subscription must not outlive the projectile.
    m_PhaseSubscription.Reset();
    if (onBulletDestroyed.HasSubscribers())
        onBulletDestroyed.Raise(this);
}

void Projectile::OnDestroySplashes()
{
    const glm::vec3 position = GetTransform().GetPosition();
    ProjectileFX::Play(m_ColorType != 0 ? ProjectileFX::c_SplashRed : ProjectileFX::c_SplashBlue, position);
    // With the default range of 3, about one hit in three paints; a range of 1 draws only 0 and so
    // never paints.
    SplashRayPattern::Cast(position, m_RayDistance, m_AngleOffset, [this](const engine::RaycastHit& _Hit) {
        if (engine::Random::Range(0, m_SplashRandomMaxRange) == 1)
            PaintTargetsAroundHit(_Hit.point, _Hit.normal);
    });
}

void Projectile::PaintTargetsAroundHit(const glm::vec3& _Position, const glm::vec3& _Normal)
{
    PaintCollidersAround(_Position, c_SplashPaintRadius, _Normal, m_Brush, GetPaintSource());
}

void Projectile::FaceTarget()
{
    engine::Transform& transform = GetTransform();
    // LookAt needs a direction, and there is none when the shot stands on its target.
    if (glm::length(m_Target - transform.GetPosition()) > 1e-6f)
        transform.LookAt(m_Target);
}

// By default an impact ends the shot with no splash and no paint; in StraightFlight the splash
// belongs to the distance limit.
void Projectile::OnStraightImpact(const engine::RaycastHit& /*_Hit*/, const glm::vec3& /*_Direction*/)
{
    engine::Destroy(&GetGameObject());
}

engine::Routine Projectile::StraightFlight()
{
    glm::vec3 pos = GetTransform().GetPosition();
    float distance = 0.0f;
    const glm::vec3 toTarget = m_Target - pos;
    // An aim point on the muzzle gives no direction: the shot stays put and ages out.
    const glm::vec3 dir = glm::length(toTarget) > 0.0f ? glm::normalize(toTarget) : glm::vec3(0.0f);
    for (;;)
    {
        const float d = m_Speed * engine::Time::GetDeltaTime();
        const glm::vec3 step = dir * d;
        // Counts speed times time even when dir is zero, so a shot that cannot move still reaches
        // m_MaxDistance.
        distance += d;
        const float length = glm::length(step);
        if (length > 0.0f)
        {
            // The stretch this frame will fly, tested before the move.
            if (const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(pos, step, length + c_RaySkin))
            {
                OnStraightImpact(*hit, dir);
                co_return;
            }
        }
        pos += step;
        GetTransform().SetPosition(pos);
        FaceTarget();
        co_await engine::NextFrame{};
        // At speed 30 and 0.02 s per frame a step is 0.6, so the default limit of 60 takes about
        // 100 frames.
        if (!(distance < m_MaxDistance))
        {
            OnDestroySplashes();
            engine::Destroy(&GetGameObject());
            co_return;
        }
    }
}
} // namespace game
