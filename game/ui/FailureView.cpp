#include "game/ui/FailureView.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UIMethods.h"
#include "game/ui/EndScreen.h"

ENGINE_REGISTER_COMPONENT(game::FailureView, "FailureView")
ENGINE_REGISTER_UI_METHOD(game::FailureView, "FailureView", OnContinueButton)

namespace game
{
void FailureView::OnContinueButton() { ContinueToNextGame(); }
} // namespace game
