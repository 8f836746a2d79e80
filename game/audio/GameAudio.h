#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/GamePhase.h"

namespace game
{
// The sound of the phases: calm music under the main menu, livelier music during a round, and a
// jingle when a level is won or lost. On creation it applies the player's stored sound settings.
class GameAudio : public engine::Component
{
public:
    void Awake() override;
    void OnDestroy() override;

    // The stored settings to the sound device (on creation, and after the menu changes them).
    static void ApplySettings();

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    engine::EventToken m_PhaseToken = 0;
};
} // namespace game
