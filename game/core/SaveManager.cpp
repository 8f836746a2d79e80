/*
 * Keeps the level number and the sound settings in the engine's preferences and tells the player
 * when a write fails. Each setter writes its value and then calls CheckSave, which looks at the
 * result of that write and sets the time until which OnOverlay draws the notice.
 */
#include "game/core/SaveManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(game::SaveManager, "SaveManager")

namespace game
{
int SaveManager::GetLevel() const { return std::clamp(engine::Prefs::GetInt(c_LevelSaveKey, 1), 1, c_MaxLevel); }

void SaveManager::LevelUp()
{
    // At the cap the sum is the largest int, which still fits, and the minimum brings it back to
    // c_MaxLevel.
    engine::Prefs::SetInt(c_LevelSaveKey, std::min(GetLevel() + 1, c_MaxLevel));
    CheckSave();
}

void SaveManager::CheckSave()
{
    if (!engine::Prefs::LastSaveFailed())
    {
        s_FailureTold = false;
        return;
    }
    if (s_FailureTold)
        return;
    // Static, so a new SaveManager after a scene reload does not repeat the notice.
    s_FailureTold = true;
    engine::Log::Warning("Progress could not be saved to " + engine::Prefs::FilePath().string() +
                         "; it is tried again at the next save");
    m_NoticeUntil = engine::Time::GetTime() + c_NoticeSeconds;
}

bool SaveManager::IsShowingSaveFailure() const { return engine::Time::GetTime() < m_NoticeUntil; }

void SaveManager::OnOverlay()
{
    if (!IsShowingSaveFailure())
        return;
    const float width = static_cast<float>(engine::Screen::GetWidth());
    const float height = static_cast<float>(engine::Screen::GetHeight());
    engine::TextStyle style;
    style.alignment = engine::TextAnchor::MIDDLE_CENTER;
    // A height of 1920 gives size 48; below 640 the minimum of 16 holds.
    style.fontSize = std::max(16, static_cast<int>(height / 40.0f));
    style.color = glm::vec4(1.0f, 0.9f, 0.3f, 1.0f);
    style.bold = true;
    engine::Overlay::DrawLabel(glm::vec4(0.0f, height * 0.1f, width, height * 0.06f), c_SaveFailedNotice, style);
}

bool SaveManager::IsSoundOn() const { return engine::Prefs::GetInt(c_SoundSaveKey, 1) != 0; }
void SaveManager::SetSoundOn(bool _On)
{
    engine::Prefs::SetInt(c_SoundSaveKey, _On ? 1 : 0);
    CheckSave();
}
bool SaveManager::IsMusicOn() const { return engine::Prefs::GetInt(c_MusicSaveKey, 1) != 0; }
void SaveManager::SetMusicOn(bool _On)
{
    engine::Prefs::SetInt(c_MusicSaveKey, _On ? 1 : 0);
    CheckSave();
}
} // namespace game
