#include "game/weapons/ProjectileData.h"

#include "engine/assets/TypeRegistry.h"

// Registers the weapon asset and its authored fields; m_FireTime is left out, being set only
// during play.
ENGINE_REGISTER_DATA_ASSET(game::ProjectileData, "ProjectileData")

namespace game
{
void ProjectileData::DeclareFields(engine::Fields<ProjectileData>& _F)
{
    _F.Add("m_Prefab", &ProjectileData::m_Prefab).Add("m_FireRate", &ProjectileData::m_FireRate);
}
} // namespace game
