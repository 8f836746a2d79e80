#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/ui/View.h"

namespace game
{
// The screen before play: the level number and the play button.
class MainMenuView : public View<MainMenuView>
{
public:
    static void DeclareFields(engine::Fields<MainMenuView>& _F);

    engine::Ref<engine::Text> m_LevelText;

    using View<MainMenuView>::Show;
    // Fades in, then shows "LEVEL " and the number.
    void Show(int _Level);

    // The play button.
    void OnPlayButton();
};
} // namespace game
