/*
 * Shows the level number on the start screen and turns a press of its button into the change to
 * the GAME phase.
 */
#include "game/ui/MainMenuView.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UIMethods.h"
#include "game/core/FSMManager.h"

#include <string>

ENGINE_REGISTER_COMPONENT(game::MainMenuView, "MainMenuView")
ENGINE_REGISTER_UI_METHOD(game::MainMenuView, "MainMenuView", OnPlayButton)

namespace game
{
void MainMenuView::DeclareFields(engine::Fields<MainMenuView>& _F)
{
    DeclareViewFields(_F);
    _F.Add("m_LevelText", &MainMenuView::m_LevelText);
}

void MainMenuView::Show(int _Level)
{
    Show();
    // The label is optional; without it the view still appears.
    if (engine::Text* label = m_LevelText.Get())
        label->SetText("LEVEL " + std::to_string(_Level));
}

void MainMenuView::OnPlayButton()
{
    // Without a state machine the press does nothing.
    if (FSMManager* fsm = FSMManager::Instance())
        fsm->ChangePhase(GamePhase::GAME);
}
} // namespace game
