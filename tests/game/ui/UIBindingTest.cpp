/*
 * Runs a miniature game scene to check that phase changes show and hide the right screens, and
 * that buttons and the Back key change the phase in turn. GameScene describes four panels under
 * one canvas, together with the binding, event, save and phase objects. Each test loads it, runs
 * frame 0 so that the main menu is announced, then changes the phase or injects input and looks at
 * the views through their Instance() accessors. Prefs, Screen and Input are global, so the fixture
 * prepares them before each test.
 */
#include "TempFolder.h"
#include "TestScene.h"

#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/UserData.h"
#include "engine/input/Input.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Text.h"
#include "game/core/FSMManager.h"
#include "game/ui/FailureView.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/ProgressionView.h"
#include "game/ui/SuccessView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using game::GamePhase;
using nlohmann::json;

namespace
{
// A full-screen panel holding a 400 x 200 button at the centre bound to _Binding.
json Screen(const std::string& _Name, const std::string& _View, const std::string& _Binding, json _Extra = json::object())
{
    // m_Group names the very object that carries the view, as a path from the scene root: for Menu
    // it is Canvas/Menu. _Extra is merged last, so a key in it replaces one set here.
    json view = {{"type", _View}, {"m_Group", "Canvas/" + _Name}};
    view.update(_Extra);
    json button = {{"name", "Button"},
                   {"components",
                    {{{"type", "RectTransform"}, {"m_SizeDelta", {400, 200}}},
                     {{"type", "Image"}},
                     {{"type", "Button"}, {"onClick", {_Binding}}}}}};
    json children = {button};
    if (_View == "MainMenuView")
        children.push_back({{"name", "Level"}, {"components", {{{"type", "Text"}, {"m_Text", "LEVEL ?"}}}}});
    return {{"name", _Name}, {"components", {{{"type", "PanelGroup"}}, view}}, {"children", children}};
}

// The bindings read as object path, component type and method:
// Canvas/Menu/MainMenuView.OnPlayButton is a method of the view on Canvas/Menu. Only the menu gets
// a label path, matching the Level child that Screen adds for MainMenuView.
json GameScene()
{
    json canvas = {{"name", "Canvas"},
                   {"components", {{{"type", "Canvas"}}}},
                   {"children",
                    {Screen("Menu", "MainMenuView", "Canvas/Menu/MainMenuView.OnPlayButton",
                            {{"m_LevelText", "Canvas/Menu/Level"}}),
                     Screen("HUD", "ProgressionView", "Canvas/HUD/ProgressionView.SelectGrenade"),
                     Screen("Success", "SuccessView", "Canvas/Success/SuccessView.OnContinueButton"),
                     Screen("Failure", "FailureView", "Canvas/Failure/FailureView.OnContinueButton")}}};
    return {{"objects",
             {{{"name", "Binding"}, {"components", {{{"type", "UIBinding"}}}}},
              canvas,
              {{"name", "Events"}, {"components", {{{"type", "EventSystem"}}}}},
              {{"name", "SaveManager"}, {"components", {{{"type", "SaveManager"}}}}},
              {{"name", "FSMManager"}, {"components", {{{"type", "FSMManager"}}}}}}}};
}

// The middle of the 1080 x 1920 screen set in SetUp. The buttons of all four screens lie there, so
// which one answers a tap depends on the panels' input flags.
const glm::vec2 c_Centre(540, 960);

class UIBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::UserData::SetFolder(m_Folder);
        // Reloading must follow SetFolder, so that the preferences are read from this test's own
        // folder.
        engine::Prefs::Reload();
        engine::Screen::SetSize(1080, 1920);
        engine::Input::Reset();
    }
    void TearDown() override { engine::Input::Reset(); }

    // Loads the scene and runs frame 0, where the phase machine announces the main menu.
    void Load(engine_test::TestScene& _Scene)
    {
        ASSERT_TRUE(_Scene.Loaded()) << _Scene.Error();
        _Scene.RunFrames(1);
    }
    static engine::PanelGroup& Group(const engine_test::TestScene& _Scene, const std::string& _Screen)
    {
        return *_Scene.Get().Find("Canvas/" + _Screen)->GetComponent<engine::PanelGroup>();
    }
    // A view counts as visible from the moment its fade-in is started and no longer once it fades
    // out, so no frame has to run before asking. The names come in this fixed order, which the
    // expected lists must follow.
    static std::vector<std::string> Visible()
    {
        std::vector<std::string> visible;
        if (game::MainMenuView::Instance()->IsVisible())
            visible.push_back("Menu");
        if (game::ProgressionView::Instance()->IsVisible())
            visible.push_back("HUD");
        if (game::SuccessView::Instance()->IsVisible())
            visible.push_back("Success");
        if (game::FailureView::Instance()->IsVisible())
            visible.push_back("Failure");
        return visible;
    }
    static std::string LevelLabel(const engine_test::TestScene& _Scene)
    {
        return _Scene.Get().Find("Canvas/Menu/Level")->GetComponent<engine::Text>()->GetText();
    }
    static void Tap(const engine_test::TestScene& _Scene)
    {
        // Press and release are both injected before the frame, so a single frame handles the
        // whole tap.
        engine::Input::InjectPointerDown(c_Centre);
        engine::Input::InjectPointerUp(c_Centre);
        _Scene.RunFrames(1);
    }

    engine_test::TempFolder m_Temp{"pa-uibinding"};
    std::filesystem::path m_Folder = m_Temp.Path();
};
} // namespace

TEST_F(UIBindingTest, FirstLaunchFadesTheMainMenuInWithTheStoredLevel)
{
    // Zero means that no level is stored, which is shown as LEVEL 1. It has to come first, because
    // the 12 written in the second round stays in the preferences.
    for (const int stored : {0, 12})
    {
        if (stored)
            engine::Prefs::SetInt("Level", stored);
        engine_test::TestScene scene(GameScene());
        Load(scene);
        EXPECT_EQ(Visible(), std::vector<std::string>{"Menu"});
        EXPECT_EQ(LevelLabel(scene), stored ? "LEVEL 12" : "LEVEL 1");
        EXPECT_FALSE(Group(scene, "Menu").m_Interactable);
        // Eighteen steps of 1/60 s make up 0.3 s, enough to finish the fade.
        scene.RunFrames(18);
        EXPECT_FLOAT_EQ(Group(scene, "Menu").m_Alpha, 1.0f);
        EXPECT_TRUE(Group(scene, "Menu").m_Interactable);
    }
}

TEST_F(UIBindingTest, EachPhaseHidesThenShowsItsScreens)
{
    struct Case
    {
        std::vector<GamePhase> phases;
        std::vector<std::string> visible;
    };
    // The phases of a row are announced one after the other with no frame in between. The last row
    // casts 7 to a phase and expects the HUD to stay as it was.
    const std::vector<Case> cases = {
        {{GamePhase::GAME}, {"HUD"}},
        {{GamePhase::GAME, GamePhase::SUCCESS}, {"Success"}},
        {{GamePhase::GAME, GamePhase::FAILURE}, {"Failure"}},
        // Both outcomes in one frame: the HUD fades out, both screens fade in.
        {{GamePhase::GAME, GamePhase::SUCCESS, GamePhase::FAILURE}, {"Success", "Failure"}},
        {{GamePhase::GAME, static_cast<GamePhase>(7)}, {"HUD"}},
    };
    for (const Case& c : cases)
    {
        engine_test::TestScene scene(GameScene());
        Load(scene);
        for (GamePhase phase : c.phases)
            game::FSMManager::Instance()->ChangePhase(phase);
        EXPECT_EQ(Visible(), c.visible) << c.phases.size();
    }
}

TEST_F(UIBindingTest, PlayButtonWorksOnlyOnceTheMenuIsFullyShown)
{
    engine_test::TestScene scene(GameScene());
    Load(scene);
    Tap(scene);
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::MAIN_MENU);

    scene.RunFrames(20);
    Tap(scene);
    EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::GAME);
    // The menu stops taking touches at once and fades out; the HUD fades in.
    EXPECT_FALSE(Group(scene, "Menu").m_BlocksInput);
    EXPECT_EQ(Visible(), std::vector<std::string>{"HUD"});
    // The fade-out has barely begun, so the menu is still nearly opaque although Visible no longer
    // lists it.
    EXPECT_GT(Group(scene, "Menu").m_Alpha, 0.9f);
}

TEST_F(UIBindingTest, RepeatedMainMenuRestartsTheFadeAndRewritesTheLabel)
{
    engine_test::TestScene scene(GameScene());
    Load(scene);
    scene.RunFrames(20);
    ASSERT_FLOAT_EQ(Group(scene, "Menu").m_Alpha, 1.0f);
    engine::Prefs::SetInt("Level", 3);
    game::FSMManager::Instance()->ChangePhase(GamePhase::MAIN_MENU);
    // The label is rewritten inside ChangePhase, before any frame runs.
    EXPECT_EQ(LevelLabel(scene), "LEVEL 3");
    scene.RunFrames(1);
    // A view left fully shown would still be at 1; a low alpha proves that the fade began again
    // from zero.
    EXPECT_LT(Group(scene, "Menu").m_Alpha, 0.1f);
}

TEST_F(UIBindingTest, ContinueButtonsReloadTheGameScene)
{
    for (const GamePhase outcome : {GamePhase::SUCCESS, GamePhase::FAILURE})
    {
        engine_test::TestScene scene(GameScene());
        Load(scene);
        // The test scene's loader builds the same description under any listed name.
        engine::SceneManager::SetBuildList({"Test", "Game"});
        game::FSMManager::Instance()->ChangePhase(GamePhase::GAME);
        game::FSMManager::Instance()->ChangePhase(outcome);
        // The end screen must finish fading in before its button accepts the tap.
        scene.RunFrames(20);
        Tap(scene);
        ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->GetName(), "Game");
        // The new scene starts over: every view hidden, the main menu announced at its first frame.
        scene.RunFrames(1);
        EXPECT_EQ(Visible(), std::vector<std::string>{"Menu"});
        EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::MAIN_MENU);
    }
}

TEST_F(UIBindingTest, BackLeavesPlayOrAnEndScreenForTheMenuAndEndsTheAppFromTheMenu)
{
    for (const GamePhase phase : {GamePhase::GAME, GamePhase::SUCCESS, GamePhase::FAILURE})
    {
        engine_test::TestScene scene(GameScene());
        Load(scene);
        engine::SceneManager::SetBuildList({"Test", "Game"});
        game::FSMManager::Instance()->ChangePhase(GamePhase::GAME);
        if (phase != GamePhase::GAME)
            game::FSMManager::Instance()->ChangePhase(phase);
        // Far fewer frames than the twenty the button tests wait, since Back does not depend on a
        // button that takes touches.
        scene.RunFrames(5);
        engine::Input::InjectBack();
        scene.RunFrames(1);
        EXPECT_FALSE(engine::Input::IsQuitRequested()) << game::GamePhaseName(phase);
        ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->GetName(), "Game");
        scene.RunFrames(1);
        EXPECT_EQ(game::FSMManager::Instance()->CurrentPhase(), GamePhase::MAIN_MENU);
        EXPECT_EQ(Visible(), std::vector<std::string>{"Menu"});

        // On the menu nothing takes it: the app ends.
        engine::Input::InjectBack();
        scene.RunFrames(1);
        EXPECT_TRUE(engine::Input::IsQuitRequested()) << game::GamePhaseName(phase);
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->GetName(), "Game");
        // Input is shared by all rounds, so the quit request is cleared before the next one
        // expects none.
        engine::Input::Reset();
    }
}
