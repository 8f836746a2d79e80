#include "game/ui/UIBinding.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Prefs.h"
#include "game/core/FSMManager.h"
#include "game/ui/FailureView.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/ProgressionView.h"
#include "game/ui/SuccessView.h"

ENGINE_REGISTER_COMPONENT(game::UIBinding, "UIBinding")

namespace game
{
void UIBinding::Awake()
{
    m_PhaseToken = FSMManager::onGamePhaseChanged.Subscribe(
        [this](GamePhase _OldPhase, GamePhase _NewPhase) { OnGamePhaseChanged(_OldPhase, _NewPhase); });
}

void UIBinding::OnDestroy()
{
    FSMManager::onGamePhaseChanged.Unsubscribe(m_PhaseToken);
    m_PhaseToken = 0;
}

int UIBinding::StoredLevel()
{
    // The level store is read directly until the save manager exists; it keeps the same key
    // and default.
    return engine::Prefs::GetInt("Level", 1);
}

void UIBinding::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
        if (MainMenuView* menu = MainMenuView::Instance())
            menu->Show(StoredLevel());
        break;
    case GamePhase::GAME:
        if (MainMenuView* menu = MainMenuView::Instance())
            menu->Hide();
        if (ProgressionView* hud = ProgressionView::Instance())
            hud->Show();
        break;
    case GamePhase::SUCCESS:
        if (ProgressionView* hud = ProgressionView::Instance())
            hud->Hide();
        if (SuccessView* success = SuccessView::Instance())
            success->Show();
        break;
    case GamePhase::FAILURE:
        if (ProgressionView* hud = ProgressionView::Instance())
            hud->Hide();
        if (FailureView* failure = FailureView::Instance())
            failure->Show();
        break;
    }
}
} // namespace game
