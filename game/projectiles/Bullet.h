#pragma once

#include "game/projectiles/Projectile.h"

namespace game
{
// The basic shot: flies straight at constant speed; on impact paints every paintable object
// within m_Radius of the hit, splashes and is removed; after m_MaxDistance without one it
// splashes where it is.
class Bullet : public Projectile
{
public:
    static void DeclareFields(engine::Fields<Bullet>& _F) { DeclareBaseFields(_F); }

    void Play(const glm::vec3& _Target, float _Speed, int _ColorIndex) override;
    void OnDestroySplashes() override { Projectile::OnDestroySplashes(); }

protected:
    void OnStraightImpact(const engine::RaycastHit& _Hit, const glm::vec3& _Direction) override;

private:
    engine::Routine PlayCoroutine() { return StraightFlight(); }
};
} // namespace game
