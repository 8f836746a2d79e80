#pragma once

#include "game/core/SingletonMB.h"

namespace game
{
// The stored progress: one number, the current level, counting from 1.
class SaveManager : public SingletonMB<SaveManager>
{
public:
    static constexpr const char* c_LevelSaveKey = "Level";

    // The stored level; 1 when none is stored, or when the stored value is below 1 (a damaged
    // file must not pick a template before the first one).
    int GetLevel() const;
    void LevelUp();
};
} // namespace game
