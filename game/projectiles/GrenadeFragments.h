#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine
{
class Rigidbody;
}

namespace game
{
// One piece of a grenade: thrown up and outward by an impulse when created, it bursts into an
// explosion on the first contact that begins after 0.25 s, or at 3 s at the latest.
class GrenadeFragments : public engine::Component
{
public:
    static constexpr float c_ArmDelay = 0.25f;
    static constexpr float c_LifeTime = 3.0f;

    static void DeclareFields(engine::Fields<GrenadeFragments>& _F);

    // Cloned where the fragment bursts (an Explosion).
    engine::TemplateRef m_Exploder;
    float m_MinForce = 1.0f;
    float m_MaxForce = 2.0f;
    // Game time of creation.
    double m_Time = 0.0;
    engine::Ref<engine::Rigidbody> m_RbSelf;

    bool HasBurst() const { return m_Burst; }

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& _Collision) override;

private:
    void Burst();

    bool m_Burst = false;
};
} // namespace game
