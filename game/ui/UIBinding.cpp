/*
 * Connects the game's phases to its screens, and the Back key to a restart of the scene. Phase
 * changes arrive through a subscription made on waking, while Back is polled every frame. A view
 * that has no instance is skipped, so the remaining ones still respond.
 */
#include "game/ui/UIBinding.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/core/FSMManager.h"
#include "game/core/SaveManager.h"
#include "game/ui/EndScreen.h"
#include "game/ui/FailureView.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/ProgressionView.h"
#include "game/ui/SuccessView.h"

ENGINE_REGISTER_COMPONENT(game::UIBinding, "UIBinding")

namespace game
{
void UIBinding::Awake()
{
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen(
        [this](GamePhase _OldPhase, GamePhase _NewPhase) { OnGamePhaseChanged(_OldPhase, _NewPhase); });
}

void UIBinding::Update()
{
    if (!engine::Input::GetBackDown())
        return;
    const FSMManager* fsm = FSMManager::Instance();
    // Returning before UseBack leaves the press unconsumed on the main menu.
    if (!fsm || fsm->CurrentPhase() == GamePhase::MAIN_MENU)
        return;
    // The scene built again opens on the main menu of the stored level, as after an end screen.
    engine::Input::UseBack();
    ContinueToNextGame();
}

void UIBinding::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
        // Nothing is hidden here; this phase only brings the menu up.
        if (MainMenuView* menu = MainMenuView::Instance())
        {
            if (const SaveManager* save = SaveManager::Instance())
                menu->Show(save->GetLevel());
            else
            {
                // Without the stored level the menu still comes up, so the game can be played.
                engine::Log::Error("UIBinding: no SaveManager in the scene; the main menu shows no level number");
                menu->Show();
            }
        }
        break;
    case GamePhase::GAME:
        if (MainMenuView* menu = MainMenuView::Instance())
            menu->Hide();
        if (ProgressionView* hud = ProgressionView::Instance())
            hud->Show();
        break;
    case GamePhase::SUCCESS:
        // Hide only starts the fade, so the HUD fades out while the end screen fades in. The HUD's
        // panel stops taking input at once, and the end screen's takes it only when fully shown.
        if (ProgressionView* hud = ProgressionView::Instance())
            hud->Hide();
        if (SuccessView* success = SuccessView::Instance())
            success->Show();
        break;
    case GamePhase::FAILURE:
        if (ProgressionView* hud = ProgressionView::Instance())
            hud->Hide();
        // Unlike the success screen, this one is reached with the same HUD fade but through its
        // own view.
        if (FailureView* failure = FailureView::Instance())
            failure->Show();
        break;
    }
}
} // namespace game
