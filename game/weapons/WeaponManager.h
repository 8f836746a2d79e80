#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/curves/AnimationCurve.h"
#include "game/core/GamePhase.h"
#include "game/core/SingletonMB.h"
#include "game/weapons/ProjectileData.h"

#include <glm/vec3.hpp>

namespace game
{
class ProgressionView;

// The player's arsenal and its timing: the selected weapon, the interval of each shot, the return
// to the bullet after a grenade or bomb shot, the HUD's cooldown and bonus gauges, the fire-rate
// bonus and the air-strike drops. Also the splat scale of each projectile kind.
class WeaponManager : public SingletonMB<WeaponManager>
{
public:
    static constexpr float c_AutoSwitchBackDelay = 0.7f;
    static constexpr float c_AirStrikeRayLength = 20.0f;
    static constexpr float c_AirStrikeSpeed = 20.0f;
    // Splat scales, also used when a shot is fired with no weapon manager in the scene.
    static constexpr float c_DefaultBulletSplatScale = 4.0f;
    static constexpr float c_DefaultGrenadeSplatScale = 15.0f;
    static constexpr float c_DefaultBombSplatScale = 20.0f;

    static void DeclareFields(engine::Fields<WeaponManager>& _F);

    engine::AssetRef<ProjectileData> m_BulletData;
    engine::AssetRef<ProjectileData> m_GrenadeData;
    engine::AssetRef<ProjectileData> m_BombData;
    // Only its template is used.
    engine::AssetRef<ProjectileData> m_AirstrikeData;
    float m_BulletSplatScale = c_DefaultBulletSplatScale;
    float m_GrenadeSplatScale = c_DefaultGrenadeSplatScale;
    float m_BombSplatScale = c_DefaultBombSplatScale;
    // Multiplies the selected weapon's interval: 1, or 0.5 while a fire-rate bonus runs.
    float m_FireRateBonus = 1.0f;
    float m_FireRateBonusDuration = 5.0f;
    // The bonus's progress (0 to 1) to the fill of the HUD's bonus gauge.
    engine::AnimationCurve m_FireRateBonusCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    // The explosion the barrel bonus clones (carries a BombExplosion).
    engine::TemplateRef m_BombExploder;

    // Grants or refuses a shot of the selected weapon now; _Data is the selected weapon either
    // way. A granted shot is recorded at once, so ask only when a shot will follow.
    bool CanShoot(ProjectileData*& _Data);
    void SelectGrenade();
    void SelectBomb();
    // Starts the fire-rate bonus, or restarts it from the beginning.
    void StartFireRateBonus();
    // Drops one air-strike bomb onto the ground below _Start, painting in _ColorChannel.
    void AirStrike(const glm::vec3& _Start, int _ColorChannel);
    const engine::TemplateRef& GetBombExploder() const { return m_BombExploder; }

    ProjectileData* GetSelectedWeapon() const { return m_SelectedWeapon.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    void OnDestroySpecific() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    engine::Routine AutoSwitchBackCoroutine();
    engine::Routine FireRateBonusCoroutine();
    ProgressionView* View();

    engine::Ref<ProgressionView> m_ProgressionView;
    engine::AssetRef<ProjectileData> m_SelectedWeapon;
    engine::Subscription m_PhaseSubscription;
    engine::RoutineHandle m_FireRateBonusRoutine;
};
} // namespace game
