/*
 * Loads the shipped game scene and checks it from the outside, through injected taps, UI hit tests
 * and laid-out text. The tests load "Game" themselves, then run frames before they read any view.
 * A tap is a pointer down and up followed by one frame, and results are read only after that
 * frame. Tap positions are pixels on a 1080 by 1920 screen with y growing upwards, so they depend
 * on the scene's layout.
 */
#include "ShippedGameFixture.h"

#include "engine/audio/Audio.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/UIHitTest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/Text.h"
#include "game/core/FSMManager.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/ProgressionView.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The shipped game scene, loaded as the game loads it, on a phone-sized screen.
class GameSceneUITest : public game_test::ShippedGameFixture
{
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        // Stored before any test loads the scene, so the menu can read it; the first test expects
        // it back as "LEVEL 7", so change both together.
        engine::Prefs::SetInt("Level", 7);
    }
};
} // namespace

TEST_F(GameSceneUITest, PlayButtonOfTheShippedMenuStartsTheGame)
{
    // An assertion, since the code below dereferences objects that exist only once the scene is
    // loaded.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game")) << engine::SceneManager::GetError();
    RunFrames(30);
    game::MainMenuView* menu = game::MainMenuView::Instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->m_LevelText->GetText(), "LEVEL 7");

    // A tap on the play button, which sits low on the screen, centred.
    engine::Input::InjectPointerDown({540, 560});
    // Both halves of the tap are queued before a frame runs, so the single frame below must handle
    // the whole press.
    engine::Input::InjectPointerUp({540, 560});
    RunFrames(1);
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), game::GamePhase::GAME);
    EXPECT_TRUE(game::ProgressionView::Instance()->IsVisible());

    // During play, the middle of the screen belongs to the scene: the HUD does not take touches there.
    RunFrames(30);
    EXPECT_FALSE(engine::UIHitTest::IsOverUI({540, 960}));
    // Its weapon buttons in the bottom corners do.
    EXPECT_TRUE(engine::UIHitTest::IsOverUI({200, 300}));
    // The two probes mirror each other about the centre line: 540 - 340 = 200 and 540 + 340 = 880.
    EXPECT_TRUE(engine::UIHitTest::IsOverUI({880, 300}));
}

TEST_F(GameSceneUITest, TheMenuSoundAndMusicButtonsSwitchTheStoredSettingsAndTheDevice)
{
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game")) << engine::SceneManager::GetError();
    RunFrames(30);
    struct Case
    {
        const char* key;
        const char* button;
        glm::vec2 tap;
        // A function rather than a value, because the device state has to be read afresh after
        // each tap.
        std::function<bool()> deviceOn;
        const char* onText;
        const char* offText;
    };
    // The two buttons sit side by side under the play button.
    const Case cases[] = {
        {"Sound",
         "MainMenu/SoundButton/Label",
         {328, 320},
         [] { return engine::Audio::IsSoundOn(); },
         "SOUND ON",
         "SOUND OFF"},
        {"Music",
         "MainMenu/MusicButton/Label",
         {752, 320},
         [] { return engine::Audio::IsMusicOn(); },
         "MUSIC ON",
         "MUSIC OFF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // The label is looked up once and read again after both taps. The path must name an object
        // with a Text, as the results are dereferenced directly.
        const engine::Text& label =
            *engine::SceneManager::GetActiveScene()->Find(c.button)->GetComponent<engine::Text>();
        EXPECT_EQ(label.GetText(), c.onText);
        // Off comes first because the label check above requires the setting to start on; the
        // second tap then restores it.
        for (const bool on : {false, true})
        {
            engine::Input::InjectPointerDown(c.tap);
            engine::Input::InjectPointerUp(c.tap);
            RunFrames(1);
            // The fallback of -1 equals neither 0 nor 1, so a key that was never stored fails the
            // check.
            EXPECT_EQ(engine::Prefs::GetInt(c.key, -1), on ? 1 : 0);
            EXPECT_EQ(c.deviceOn(), on);
            EXPECT_EQ(label.GetText(), on ? c.onText : c.offText);
        }
    }
    // Neither tap was taken for the play button.
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), game::GamePhase::MAIN_MENU);
}

TEST_F(GameSceneUITest, NoTextOfAnyScreenRunsOffTallerPhones)
{
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game")) << engine::SceneManager::GetError();
    RunFrames(2);
    std::vector<engine::Canvas*> canvases;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootObjects())
        for (engine::Canvas* canvas : root->GetComponentsInChildren<engine::Canvas>(true))
            canvases.push_back(canvas);
    // With an empty list the loops below would check nothing and pass, so the count is asserted
    // first.
    ASSERT_GE(canvases.size(), 4u) << "the menu, the HUD and both end screens";
    // The width stays at 1080 while the height grows, which isolates the effect of a taller aspect
    // ratio.
    for (const glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(1080, 2340), glm::vec2(1080, 2400)})
        for (const engine::Canvas* canvas : canvases)
        {
            std::vector<engine::UINode> nodes;
            engine::UILayout::BuildCanvas(*canvas, screen, nodes);
            for (const engine::UINode& node : nodes)
            {
                // Only text is held to the screen edges; other nodes may reach past them.
                if (!node.object || !node.object->GetComponent<engine::Text>())
                    continue;
                for (const glm::vec2& corner : {node.rect.min, node.rect.Max()})
                {
                    // The third component of 1 makes the matrix apply its translation as well.
                    const float x = (node.toScreen * glm::vec3(corner, 1.0f)).x;
                    // Half a pixel of slack absorbs rounding: on a width of 1080, x may run from
                    // -0.5 to 1080.5.
                    EXPECT_TRUE(x >= -0.5f && x <= screen.x + 0.5f)
                        << node.object->GetName() << " of " << canvas->GetGameObject().GetName() << " reaches x "
                        << x << " on a " << screen.x << "x" << screen.y << " screen";
                }
            }
        }
}
