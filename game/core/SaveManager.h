#pragma once

#include "game/core/SingletonMB.h"

namespace game
{
// The stored progress: the current level, counting from 1, and the player's sound settings.
class SaveManager : public SingletonMB<SaveManager>
{
public:
    static constexpr const char* c_LevelSaveKey = "Level";
    // 1 on, 0 off; a file written before the settings existed reads as both on.
    static constexpr const char* c_SoundSaveKey = "Sound";
    static constexpr const char* c_MusicSaveKey = "Music";

    // The stored level; 1 when none is stored, or when the stored value is below 1 (a damaged
    // file must not pick a template before the first one).
    int GetLevel() const;
    void LevelUp();

    bool IsSoundOn() const;
    void SetSoundOn(bool _On);
    bool IsMusicOn() const;
    void SetMusicOn(bool _On);
};
} // namespace game
