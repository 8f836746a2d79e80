#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldInfo.h"

namespace game
{
// One weapon: the projectile it fires, its interval and the time of its last shot.
class ProjectileData : public engine::DataAsset
{
public:
    static void DeclareFields(engine::Fields<ProjectileData>& _F);

    // A template whose root carries a Projectile.
    engine::TemplateRef m_Prefab;
    // Seconds: the least time between two shots (before the fire-rate bonus); for the grenade
    // and the bomb also their HUD cooldown.
    float m_FireRate = 0.25f;
    // Game time of the last shot. Run-time state on the shared asset, reset when play begins.
    double m_FireTime = 0.0;
};
} // namespace game
