#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GamePhase.h"
#include "game/core/SingletonMB.h"

#include <glm/vec3.hpp>

namespace engine
{
class Camera;
}

namespace game
{
class ProjectileData;
class WeaponManager;

// The player's gun: during play, a held pointer over something solid fires the selected weapon
// from beside the camera at the point under the pointer, in the player's paint. Also raises the
// stored level when a level is won.
class Player : public SingletonMB<Player>
{
public:
    static constexpr float c_ProjectileSpeed = 40.0f;
    static constexpr int c_PaintChannel = 0;

    static void DeclareFields(engine::Fields<Player>& _F);

    // Raised at the start of every shot, before the projectile exists.
    engine::Event<> onPlayerEmitShoot;

    bool m_IsPlaying = false;
    // From the camera's position to where projectiles are created, in world axes (not turned
    // with the camera).
    glm::vec3 m_CamProjOffset{0.0f, -1.0f, 0.0f};

    // Shots fired since the player was created.
    int GetShotCount() const { return m_ShotCount; }

    void Awake() override;
    void Update() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    void FireProjectile(ProjectileData& _Data, const glm::vec3& _Target);

    engine::Ref<WeaponManager> m_WeaponManager;
    engine::Ref<engine::Camera> m_Camera;
    engine::Subscription m_PhaseSubscription;
    int m_ShotCount = 0;
};
} // namespace game
