/*
 * Paints a burst around its object: Start settles the brush and launches a routine, which casts
 * the ray pattern and hands each reported hit to PaintTargetsAround. Init has to come before
 * Start, because its two flags decide whether the given brush is kept.
 */
#include "game/projectiles/BombExplosion.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/projectiles/Projectile.h"
#include "game/projectiles/ProjectileFX.h"
#include "game/projectiles/SplashRayPattern.h"

ENGINE_REGISTER_COMPONENT(game::BombExplosion, "BombExplosion")

namespace game
{
void BombExplosion::DeclareFields(engine::Fields<BombExplosion>& _F)
{
    _F.Add("m_Radius", &BombExplosion::m_Radius)
        .Add("m_RayDistance", &BombExplosion::m_RayDistance)
        .Add("m_AngleOffset", &BombExplosion::m_AngleOffset);
}

void BombExplosion::Init(float _SplatScale, int _ColorIndex, bool _IsAirStike, bool _IsBaril)
{
    m_IsBaril = _IsBaril;
    m_IsAirStike = _IsAirStike;
    m_Brush = Projectile::MakeBrush(_SplatScale, _ColorIndex);
}

void BombExplosion::Start()
{
    // An ordinary bomb's explosion paints the player's channel, whoever fired the bomb.
    if (!m_IsAirStike && !m_IsBaril)
        m_Brush = Projectile::MakeBrush(c_DefaultSplatScale, 0);
    // Started after the brush is settled, since the routine paints with it.
    StartRoutine(AutoDestroyCoroutine());
}

engine::Routine BombExplosion::AutoDestroyCoroutine()
{
    SplashRayPattern::Cast(GetTransform().GetPosition(), m_RayDistance, m_AngleOffset,
                           [this](const engine::RaycastHit& _Hit) { PaintTargetsAround(_Hit.point, _Hit.normal); });
    // The rays are cast before this wait, so the delay only postpones the removal of the object.
    engine::WaitSeconds wait{c_LifeTime};
    co_await wait;
    engine::Destroy(&GetGameObject());
}

void BombExplosion::PaintTargetsAround(const glm::vec3& _Position, const glm::vec3& _Normal)
{
    // Channel 0 takes the blue effect and every other channel the red one; a barrel picks the big
    // variant of either.
    const char* key = m_Brush.splatChannel != 0 ? (m_IsBaril ? ProjectileFX::c_BigSplashRed : ProjectileFX::c_SplashRed)
                                                 : (m_IsBaril ? ProjectileFX::c_BigSplashBlue : ProjectileFX::c_SplashBlue);
    // Played once per call at the same centre, so three hits start three effects there.
    ProjectileFX::Play(key, GetTransform().GetPosition());
    const PaintTally::Source source = m_IsBaril || m_IsAirStike ? PaintTally::Source::BONUS : PaintTally::Source::BOMB;
    Projectile::PaintCollidersAround(_Position, m_Radius, _Normal, m_Brush, source, 2);
}
} // namespace game
