#include "game/core/SaveManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Prefs.h"

ENGINE_REGISTER_COMPONENT(game::SaveManager, "SaveManager")

namespace game
{
int SaveManager::GetLevel() const
{
    const int level = engine::Prefs::GetInt(c_LevelSaveKey, 1);
    return level < 1 ? 1 : level;
}

void SaveManager::LevelUp() { engine::Prefs::SetInt(c_LevelSaveKey, GetLevel() + 1); }
} // namespace game
