#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/curves/AnimationCurve.h"
#include "game/bonuses/BonusType.h"

namespace engine
{
class GameObject;
}

namespace game
{
// One bonus in the arena: it drops from where it was created to just above the ground under it,
// with a shadow marking the landing spot, then waits. The first shot of either side that passes
// through its trigger volume collects it for that side's paint channel; the shot flies on.
class Bonus : public engine::Component
{
public:
    // How far below its spawn point a bonus looks for ground, and how high above it it rests.
    static constexpr float c_GroundRayLength = 20.0f;
    static constexpr float c_RestHeight = 0.5f;
    static constexpr float c_ShadowHeight = 0.05f;
    // A barrel explodes this far above the ground under it (the player's) or above itself (the
    // enemy's), with this splat scale.
    static constexpr float c_BarrelExplosionHeight = 4.0f;
    static constexpr float c_BarrelSplatScale = 15.0f;
    static constexpr float c_ParachuteFoldTime = 0.3f;

    static void DeclareFields(engine::Fields<Bonus>& _F);

    // Raised with the kind and the collecting side's paint channel (0 player, 1 enemy).
    static inline engine::Event<BonusType, int> onBonusCollected;

    BonusType m_BonusType = BonusType::BARIL;
    // The descent's time fraction to its distance fraction.
    engine::AnimationCurve m_Curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float m_Duration = 1.5f;
    engine::TemplateRef m_ShadowPlane;
    engine::Ref<engine::GameObject> m_shadowInstance;
    // The canopy and lines the bonus hangs from; folded away when it lands. None is allowed.
    engine::Ref<engine::GameObject> m_Parachute;

    bool IsCollected() const { return m_Collected; }
    bool HasLanded() const { return m_Landed; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider& _Other) override;

private:
    engine::Routine ParachuteCoroutine();
    engine::Routine FoldParachuteCoroutine();
    // What the bonus does for the side of _Channel.
    void Apply(int _Channel);
    void Remove();

    engine::RoutineHandle m_Descent;
    bool m_Collected = false;
    bool m_Landed = false;
};
} // namespace game
