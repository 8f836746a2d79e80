/*
 * Spells game phases as string literals, which callers must not free.
 */
#include "game/core/GamePhase.h"

namespace game
{
const char* GamePhaseName(GamePhase _Phase)
{
    switch (_Phase)
    {
    case GamePhase::MAIN_MENU: return "MAIN_MENU";
    case GamePhase::GAME: return "GAME";
    case GamePhase::SUCCESS: return "SUCCESS";
    case GamePhase::FAILURE: return "FAILURE";
    }
    // A value matching no case ends here, so the result is never null.
    return "UNKNOWN";
}
} // namespace game
