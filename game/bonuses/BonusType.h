#pragma once

#include "engine/assets/EnumNames.h"

#include <cstdint>

namespace game
{
// What a bonus does when a shot collects it.
enum class BonusType : int32_t
{
    // An explosive barrel: a paint explosion where it stands.
    BARIL = 0,
    // Halves the interval between shots of the side that collected it, for a while.
    FIRERATE = 1,
    // Four bombs along a line toward the centre, in the colour of the side that collected it.
    AIRSTRIKE = 2
};

constexpr int c_BonusTypeCount = 3;

const char* BonusTypeName(BonusType _Type);
} // namespace game

ENGINE_ENUM_NAMES(game::BonusType, {"BARIL", game::BonusType::BARIL}, {"FIRERATE", game::BonusType::FIRERATE},
                  {"AIRSTRIKE", game::BonusType::AIRSTRIKE})
