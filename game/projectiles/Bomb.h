#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "game/projectiles/Projectile.h"

namespace game
{
// The heavy shot, also dropped by air strikes: flies straight like the bullet, but leaves a bomb
// explosion where it strikes and paints nothing itself.
class Bomb : public Projectile
{
public:
    static constexpr float c_ImpactBackOff = 0.4f;
    static constexpr float c_AirStrikeExplosionHeight = 4.0f;
    static constexpr float c_AirStrikeSplatScale = 6.0f;

    static void DeclareFields(engine::Fields<Bomb>& _F);

    // Cloned at the point of impact; carries a BombExplosion.
    engine::TemplateRef m_Exploder;

    void Play(const glm::vec3& _Target, float _Speed, int _ColorIndex) override;
    void OnDestroySplashes() override { Projectile::OnDestroySplashes(); }
    // An air strike's bombs come from a bonus, not from the bomb button.
    PaintTally::Source GetPaintSource() const override
    {
        return m_IsAirStrike ? PaintTally::Source::BONUS : PaintTally::Source::BOMB;
    }

protected:
    void OnStraightImpact(const engine::RaycastHit& _Hit, const glm::vec3& _Direction) override;

private:
    engine::Routine PlayCoroutine() { return StraightFlight(); }

    // Handed on to an air strike's explosion.
    int m_ColorIndex = 0;
};
} // namespace game
