#pragma once

#include "engine/core/Event.h"
#include "game/core/GamePhase.h"
#include "game/core/SingletonMB.h"

namespace game
{
// Holds the game phase and announces every change, before storing it.
class FSMManager : public SingletonMB<FSMManager>
{
public:
    // Static: its subscribers belong to the class and outlive a reload of the scene.
    static inline engine::Event<GamePhase, GamePhase> onGamePhaseChanged;

    GamePhase CurrentPhase() const { return m_CurrentPhase; }

    // Announces (old, new) to the subscribers, then stores the new phase. The same phase is
    // announced again when asked for.
    void ChangePhase(GamePhase _GamePhase);

    void Start() override;

private:
    GamePhase m_CurrentPhase = GamePhase::MAIN_MENU;
};
} // namespace game
