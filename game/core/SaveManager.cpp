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

bool SaveManager::IsSoundOn() const { return engine::Prefs::GetInt(c_SoundSaveKey, 1) != 0; }
void SaveManager::SetSoundOn(bool _On) { engine::Prefs::SetInt(c_SoundSaveKey, _On ? 1 : 0); }
bool SaveManager::IsMusicOn() const { return engine::Prefs::GetInt(c_MusicSaveKey, 1) != 0; }
void SaveManager::SetMusicOn(bool _On) { engine::Prefs::SetInt(c_MusicSaveKey, _On ? 1 : 0); }
} // namespace game
