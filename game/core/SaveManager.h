#pragma once

#include "engine/ui/Overlay.h"
#include "game/core/SingletonMB.h"

#include <limits>

namespace game
{
// The stored progress: the current level, counting from 1, and the player's sound settings.
class SaveManager : public SingletonMB<SaveManager>, public engine::OverlayDrawer
{
public:
    // Stored levels are clamped to 1..c_MaxLevel, so raising one never overflows.
    static constexpr int c_MaxLevel = std::numeric_limits<int>::max() - 1;
    // Shown on screen for c_NoticeSeconds when progress could not be written.
    static constexpr const char* c_SaveFailedNotice = "Progress could not be saved; it is tried again at the next level";
    static constexpr float c_NoticeSeconds = 5.0f;

    static constexpr const char* c_LevelSaveKey = "Level";
    // 1 on, 0 off; a file written before the settings existed reads as both on.
    static constexpr const char* c_SoundSaveKey = "Sound";
    static constexpr const char* c_MusicSaveKey = "Music";

    // The stored level; 1 when none is stored, or when the stored value is below 1 (a damaged
    // file must not pick a template before the first one); at most c_MaxLevel.
    int GetLevel() const;
    // Raises the stored level by one, up to c_MaxLevel. A failed write is told on screen once
    // per run of failures and written again with the next change.
    void LevelUp();
    // Whether the failure notice is on screen now.
    bool IsShowingSaveFailure() const;
    void OnOverlay() override;

    bool IsSoundOn() const;
    void SetSoundOn(bool _On);
    bool IsMusicOn() const;
    void SetMusicOn(bool _On);

private:
    void CheckSave();

    double m_NoticeUntil = -1.0;
    // Told once until a save succeeds again.
    static inline bool s_FailureTold = false;
};
} // namespace game
