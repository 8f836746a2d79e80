/*
 * Bursts once, on its first update: casts the ray pattern around the object, paints near each
 * reported hit, and asks for its own destruction. The brush is made in Awake, so it is ready
 * before that update.
 */
#include "game/projectiles/Explosion.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/projectiles/Projectile.h"
#include "game/projectiles/SplashRayPattern.h"

ENGINE_REGISTER_COMPONENT(game::Explosion, "Explosion")

namespace game
{
void Explosion::DeclareFields(engine::Fields<Explosion>& _F)
{
    _F.Add("m_Radius", &Explosion::m_Radius)
        .Add("m_RayDistance", &Explosion::m_RayDistance)
        .Add("m_AngleOffset", &Explosion::m_AngleOffset);
}

void Explosion::Awake() { m_Brush = Projectile::MakeBrush(c_SplatScale, 0); }

void Explosion::Update()
{
    // Destruction waits for the end of the frame; the burst happens once.
    if (m_Burst)
        return;
    // Set before the cast, so a further update before the removal returns above.
    m_Burst = true;
    SplashRayPattern::Cast(GetTransform().GetPosition(), m_RayDistance, m_AngleOffset,
                           [this](const engine::RaycastHit& _Hit) { PaintTargetsAround(_Hit.point, _Hit.normal); });
    engine::Destroy(&GetGameObject());
}

// Runs once per ray hit, so a collider within m_Radius of two hits is painted for both.
void Explosion::PaintTargetsAround(const glm::vec3& _Position, const glm::vec3& _Normal)
{
    Projectile::PaintCollidersAround(_Position, m_Radius, _Normal, m_Brush, PaintTally::Source::GRENADE);
}
} // namespace game
