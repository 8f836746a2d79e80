#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/GamePhase.h"

namespace game
{
// Decides which view fades in and which fades out on each phase change, hiding before showing.
// The Back key (Escape on a desktop) leaves play or an end screen for the main menu; on the main
// menu it is left to end the app.
class UIBinding : public engine::Component
{
public:
    void Awake() override;
    void Update() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    engine::Subscription m_PhaseSubscription;
};
} // namespace game
