#include "game/ui/SuccessView.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UIMethods.h"
#include "game/ui/EndScreen.h"

ENGINE_REGISTER_COMPONENT(game::SuccessView, "SuccessView")
ENGINE_REGISTER_UI_METHOD(game::SuccessView, "SuccessView", OnContinueButton)

namespace game
{
void SuccessView::OnContinueButton() { ContinueToNextGame(); }
} // namespace game
