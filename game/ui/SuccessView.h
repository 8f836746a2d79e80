#pragma once

#include "game/ui/View.h"

namespace game
{
// The screen after a success, with its continue button.
class SuccessView : public View<SuccessView>
{
public:
    static void DeclareFields(engine::Fields<SuccessView>& _F) { DeclareViewFields(_F); }

    // The continue button: clears all paint and reloads the scene "Game".
    void OnContinueButton();
    // Fills in the result of the level that just ended (its ResultPanel), then fades in.
    void Show() override;
};
} // namespace game
