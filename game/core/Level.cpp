/*
 * Passes a level's settings on to the camera, the enemy and the bonus manager when the level is
 * created. The settings are checked first, so the receivers get the corrected values. Each
 * receiver is looked up as a singleton and left out when there is none.
 */
#include "game/core/Level.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/bonuses/BonusManager.h"
#include "game/bonuses/BonusZone.h"
#include "game/camera/MainCamera.h"
#include "game/enemy/Enemy.h"

ENGINE_REGISTER_COMPONENT(game::Level, "Level")

namespace game
{
void Level::DeclareFields(engine::Fields<Level>& _F)
{
    _F.Add("m_ShootRadius", &Level::m_ShootRadius)
        .Add("m_LevelCenter", &Level::m_LevelCenter)
        .Add("m_CameraDist", &Level::m_CameraDist)
        .Add("m_CameraDuration", &Level::m_CameraDuration)
        .Add("m_CameraHeight", &Level::m_CameraHeight)
        .Add("m_CameraFieldOfView", &Level::m_CameraFieldOfView)
        .Add("m_CameraLensShift", &Level::m_CameraLensShift)
        .Add("m_BonusZones", &Level::m_BonusZones)
        .Add("m_LevelCoverPercent", &Level::m_LevelCoverPercent);
}

void Level::Awake()
{
    // May be null: the camera then gets no centre, and the enemy and the bonus manager get a null
    // transform.
    engine::GameObject* center = m_LevelCenter.Get();
    // The orbits divide by the lap time and the end test by the percentage: refuse what would
    // make them meaningless, once, and fall back to values that still play.
    if (m_CameraDuration <= 0.0f)
    {
        engine::Log::Error("Level " + GetGameObject().GetName() + ": m_CameraDuration must be positive; using 20");
        m_CameraDuration = 20.0f;
    }
    // With a cover of zero GameManager::Update would also accept a score of 0 and end the level in
    // its first frame of play.
    if (m_LevelCoverPercent <= 0.0f)
    {
        engine::Log::Error("Level " + GetGameObject().GetName() + ": m_LevelCoverPercent must be positive; using 50");
        m_LevelCoverPercent = 50.0f;
    }
    if (MainCamera* camera = MainCamera::Instance())
    {
        camera->RegisterData(center, m_CameraDist, m_CameraDuration);
        camera->RegisterFraming(m_CameraHeight, m_CameraFieldOfView, m_CameraLensShift);
    }
    // The enemy gets the same distance and lap time as the camera, so changing either setting
    // changes both orbits.
    if (Enemy* enemy = Enemy::Instance())
        enemy->RegisterData(center ? &center->GetTransform() : nullptr, m_CameraDist, m_CameraDuration, m_ShootRadius);
    if (BonusManager* bonuses = BonusManager::Instance())
        bonuses->RegisterData(center ? &center->GetTransform() : nullptr, m_ShootRadius);
}
} // namespace game
