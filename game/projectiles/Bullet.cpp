/*
 * Flies a projectile straight ahead and paints directly where it strikes. Play builds the brush
 * from the weapon manager's scale, or from a default without a manager, and then starts the
 * flight, whose impact handler paints, splashes and destroys the object.
 */
#include "game/projectiles/Bullet.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "game/weapons/WeaponManager.h"

ENGINE_REGISTER_COMPONENT(game::Bullet, "Bullet")

namespace game
{
void Bullet::Play(const glm::vec3& _Target, float _Speed, int _ColorIndex)
{
    // The base runs first, so the brush set below is the one that stays.
    Projectile::Play(_Target, _Speed, _ColorIndex);
    const WeaponManager* weapons = WeaponManager::Instance();
    m_Brush = MakeBrush(weapons ? weapons->m_BulletSplatScale : WeaponManager::c_DefaultBulletSplatScale, _ColorIndex);
    StartRoutine(PlayCoroutine());
}

void Bullet::OnStraightImpact(const engine::RaycastHit& _Hit, const glm::vec3& /*_Direction*/)
{
    PaintCollidersAround(_Hit.point, m_Radius, _Hit.normal, m_Brush, PaintTally::Source::BULLET);
    // From where the bullet stands, the point reached last frame, not the hit.
    OnDestroySplashes();
    engine::Destroy(&GetGameObject());
}
} // namespace game
