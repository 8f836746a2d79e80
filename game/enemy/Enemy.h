#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GamePhase.h"
#include "game/core/SingletonMB.h"

#include <glm/vec3.hpp>

namespace engine
{
class GameObject;
class Transform;
} // namespace engine

namespace game
{
// The opponent: a flying turret that circles the arena opposite the camera and, during play,
// fires red paint at random points of a disc around the level centre.
class Enemy : public SingletonMB<Enemy>
{
public:
    static constexpr float c_ProjectileSpeed = 40.0f;
    static constexpr int c_PaintChannel = 1;

    static void DeclareFields(engine::Fields<Enemy>& _F);

    bool m_IsPlaying = false;
    float m_FireRate = 1.0f;
    double m_FireTime = 0.0;
    float m_FireRateBonus = 1.0f;
    float m_FireRateBonusDuration = 5.0f;
    float m_ShootRadius = 0.0f;
    engine::TemplateRef m_ProjectilePrefab;
    engine::Ref<engine::GameObject> m_MeshChildHelico;
    bool m_InvertedRot = false;
    engine::Ref<engine::Transform> m_Center;
    float m_Dist = 0.0f;
    float m_Duration = 1.0f;
    // Overtime: a level still open after m_OvertimeStart seconds of play is settled by the enemy
    // firing faster, its interval falling linearly to m_OvertimeFireRate times its own over
    // m_OvertimeRamp seconds, so no level drags on. A start of zero or less means no overtime.
    float m_OvertimeStart = 0.0f;
    float m_OvertimeRamp = 30.0f;
    float m_OvertimeFireRate = 1.0f;

    // Called by a level when it is created.
    void RegisterData(engine::Transform* _Center, float _Dist, float _Duration, float _ShootRadius);
    // Halves the interval between shots for m_FireRateBonusDuration; a second pickup restarts it.
    void StartFireRateBonus();

    // Shots fired since the scene was created.
    int GetShotCount() const { return m_ShotCount; }
    // The factor of the interval between shots after _PlaySeconds of play: 1 before overtime.
    float OvertimeFactor(double _PlaySeconds) const;
    // During play, past the overtime start.
    bool IsInOvertime() const;
    // Raised once per shot with its aim point, after the projectile was sent.
    engine::Event<const glm::vec3&> onEnemyShoot;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    void FireProjectile(const glm::vec3& _Target);
    engine::Routine RotateCoroutine();
    engine::Routine FireRateBonusCoroutine();

    engine::Subscription m_PhaseSubscription;
    engine::RoutineHandle m_FireRateBonusRoutine;
    int m_ShotCount = 0;
    // Game time of the GAME announcement.
    double m_PlayStart = 0.0;
};
} // namespace game
