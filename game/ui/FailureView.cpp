#include "game/ui/FailureView.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIMethods.h"
#include "game/painting/PaintTarget.h"
#include "game/ui/EndScreen.h"
#include "game/ui/ResultPanel.h"

ENGINE_REGISTER_COMPONENT(game::FailureView, "FailureView")
ENGINE_REGISTER_UI_METHOD(game::FailureView, "FailureView", OnContinueButton)

namespace game
{
void FailureView::OnContinueButton() { ContinueToNextGame(); }

void FailureView::Show()
{
    // The shares of the moment the level ended, the ones its end test saw.
    if (ResultPanel* result = GetGameObject().GetComponent<ResultPanel>())
        result->Show(Velvik::PaintTarget::s_Scores.x, Velvik::PaintTarget::s_Scores.y);
    View<FailureView>::Show();
}
} // namespace game
