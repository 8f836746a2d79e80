#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/bonuses/BonusType.h"
#include "game/core/GamePhase.h"

namespace game
{
// The sound of the phases: calm music under the main menu, livelier music during a round, and a
// jingle when a level is won or lost; and the pickup of a bonus, brighter when the player takes
// it. On creation it applies the player's stored sound settings.
class GameAudio : public engine::Component
{
public:
    void Awake() override;

    // The stored settings to the sound device (on creation, and after the menu changes them).
    static void ApplySettings();

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    void OnBonusCollected(BonusType _Type, int _Channel);
    engine::Subscription m_PhaseSubscription;
    engine::Subscription m_BonusSubscription;
};
} // namespace game
