#pragma once

#include "game/ui/View.h"

namespace game
{
// The screen after a failure, with its continue button.
class FailureView : public View<FailureView>
{
public:
    static void DeclareFields(engine::Fields<FailureView>& _F) { DeclareViewFields(_F); }

    // The continue button: clears all paint and reloads the scene "Game".
    void OnContinueButton();
    // Fills in the result of the level that just ended (its ResultPanel), then fades in.
    void Show() override;
};
} // namespace game
