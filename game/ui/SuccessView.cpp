#include "game/ui/SuccessView.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIMethods.h"
#include "game/painting/PaintTarget.h"
#include "game/ui/EndScreen.h"
#include "game/ui/ResultPanel.h"

ENGINE_REGISTER_COMPONENT(game::SuccessView, "SuccessView")
ENGINE_REGISTER_UI_METHOD(game::SuccessView, "SuccessView", OnContinueButton)

namespace game
{
void SuccessView::OnContinueButton() { ContinueToNextGame(); }

void SuccessView::Show()
{
    // The shares of the moment the level ended, the ones its end test saw.
    if (ResultPanel* result = GetGameObject().GetComponent<ResultPanel>())
        result->Show(Velvik::PaintTarget::s_Scores.x, Velvik::PaintTarget::s_Scores.y);
    View<SuccessView>::Show();
}
} // namespace game
