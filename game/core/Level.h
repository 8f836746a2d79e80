#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine
{
class GameObject;
}

namespace game
{
class BonusZone;

// The record at the root of every level template: the arena's centre, the orbit of the camera and
// the enemy, the enemy's aiming disc, the bonus zones and the coverage that ends the level. Hands its settings to
// the managers when it is created.
class Level : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<Level>& _F);

    float m_ShootRadius = 5.0f;
    engine::Ref<engine::GameObject> m_LevelCenter;
    float m_CameraDist = 20.0f;
    float m_CameraDuration = 20.0f;
    // The camera's framing of this arena: its height while playing, its vertical field of view on
    // a 9:16 portrait screen (degrees) and a vertical lens shift there (a fraction of the view's
    // height, positive to show more above), so the arena fills the space between the HUD and the
    // weapon buttons. Zero height or field of view keeps the camera's own.
    float m_CameraHeight = 0.0f;
    float m_CameraFieldOfView = 0.0f;
    float m_CameraLensShift = 0.0f;
    // Where bonuses of this level may appear; none means the disc of m_ShootRadius.
    std::vector<engine::Ref<BonusZone>> m_BonusZones;
    float m_LevelCoverPercent = 50.0f;

    void Awake() override;
};
} // namespace game
