/*
 * Enters the main menu at start and announces each phase change to the subscribers.
 */
#include "game/core/FSMManager.h"

#include "engine/assets/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(game::FSMManager, "FSMManager")

namespace game
{
void FSMManager::ChangePhase(GamePhase _GamePhase)
{
    if (onGamePhaseChanged.HasSubscribers())
        onGamePhaseChanged.Raise(m_CurrentPhase, _GamePhase);
    // During the announcement CurrentPhase still gives the old phase.
    m_CurrentPhase = _GamePhase;
}

void FSMManager::Start() { ChangePhase(GamePhase::MAIN_MENU); }
} // namespace game
