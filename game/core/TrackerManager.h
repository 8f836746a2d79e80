#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GamePhase.h"

#include <string>

namespace game
{
class SaveManager;

// Reports the start, completion and failure of each level to the analytics service, named after
// the stored level number read when the scene was created.
class TrackerManager : public engine::Component
{
public:
    void Awake() override;

    int GetLevelIndex() const { return m_LevelIndex; }

    // "Level_" and the level number.
    static std::string ProgressionName(int _Level);

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

    engine::Ref<SaveManager> m_SaveManager;
    int m_LevelIndex = 0;
    engine::Subscription m_PhaseSubscription;
};
} // namespace game
