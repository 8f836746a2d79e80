#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "engine/curves/AnimationCurve.h"
#include "game/projectiles/Projectile.h"

namespace game
{
// The lobbed shot: travels a straight line toward its aim point but is drawn raised above it by
// a height profile. Ends on an impact (leaving an explosion) or at the aim distance; either way
// it scatters fragments and splashes.
class Grenade : public Projectile
{
public:
    static constexpr float c_ImpactBackOff = 0.4f;

    static void DeclareFields(engine::Fields<Grenade>& _F);

    // Cloned at the point of impact (an Explosion).
    engine::TemplateRef m_Exploder;
    // One fragment (carries GrenadeFragments and a rigid body).
    engine::TemplateRef m_FragObj;
    // Fragments drawn from [min, max), max excluded.
    int m_FragNumberMin = 2;
    int m_FragNumberMax = 5;
    // The flown fraction of the distance (0 to 1) to a height factor.
    engine::AnimationCurve m_BellCurve{{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}};
    // Height of the arc, in world units, for a profile value of 1.
    float m_CurveFactor = 3.0f;

    void Play(const glm::vec3& _Target, float _Speed, int _ColorIndex) override;
    // Scatters the fragments, then the base's splash.
    void OnDestroySplashes() override;
    PaintTally::Source GetPaintSource() const override { return PaintTally::Source::GRENADE; }

private:
    engine::Routine PlayCoroutine();
};
} // namespace game
