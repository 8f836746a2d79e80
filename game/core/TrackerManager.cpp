/*
 * Turns game phase changes into analytics progression events: GAME sends a start, SUCCESS a
 * completion, FAILURE a fail, and other phases send nothing. Awake fixes the level number before
 * it subscribes, so the events of one tracker share one name, such as "Level_7", from start to
 * end. Without a save manager the level counts as 1.
 */
#include "game/core/TrackerManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/services/Services.h"
#include "game/core/FSMManager.h"
#include "game/core/SaveManager.h"

ENGINE_REGISTER_COMPONENT(game::TrackerManager, "TrackerManager")

namespace game
{
std::string TrackerManager::ProgressionName(int _Level) { return "Level_" + std::to_string(_Level); }

void TrackerManager::Awake()
{
    m_SaveManager = SaveManager::Instance();
    // Sampled once: after a success the raised number belongs to the next scene's tracker.
    m_LevelIndex = m_SaveManager ? m_SaveManager->GetLevel() : 1;
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen(
        [this](GamePhase _Old, GamePhase _New) { OnGamePhaseChanged(_Old, _New); });
}

void TrackerManager::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    engine::ProgressionStatus status;
    switch (_NewPhase)
    {
    case GamePhase::GAME:
        status = engine::ProgressionStatus::START;
        break;
    case GamePhase::SUCCESS:
        status = engine::ProgressionStatus::COMPLETE;
        break;
    case GamePhase::FAILURE:
        status = engine::ProgressionStatus::FAIL;
        break;
    default:
        // Leaving here also guarantees that status has been set whenever the event below is sent.
        return;
    }
    engine::Services::Analytics().AddProgressionEvent(status, ProgressionName(m_LevelIndex));
}
} // namespace game
