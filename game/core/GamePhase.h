/*
 * Gives the phases of a game fixed numbers and registers their text names; a new phase needs an
 * entry in both lists.
 */
#pragma once

#include "engine/assets/EnumNames.h"

#include <cstdint>

namespace game
{
enum class GamePhase : int32_t
{
    MAIN_MENU = 0,
    GAME = 1,
    SUCCESS = 2,
    FAILURE = 3
};

const char* GamePhaseName(GamePhase _Phase);
} // namespace game

ENGINE_ENUM_NAMES(game::GamePhase, {"MAIN_MENU", game::GamePhase::MAIN_MENU}, {"GAME", game::GamePhase::GAME},
                  {"SUCCESS", game::GamePhase::SUCCESS}, {"FAILURE", game::GamePhase::FAILURE})
