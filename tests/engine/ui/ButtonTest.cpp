/*
 * Drives a button through injected pointer events and whole frames, from hit test to click to the
 * methods bound in the scene's JSON. Every scene holds a counter object, an event system and a
 * canvas with a panel, the button and its caption; a click calls ClickCounter methods by name, and
 * the tests read the counter. Events are injected first and take effect when RunFrames runs.
 * Screen size and input state are global, so the fixture sets them before each test, and tests
 * that load several scenes also reset the input between them.
 */
#include "TestScene.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UIMethods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// Counts the calls a button binding makes.
class ClickCounter : public engine::Component
{
public:
    void OnPressed() { ++m_Presses; }
    // Records the name of the object the component sits on, which shows that the binding reached
    // the right one.
    void OnOther() { m_Others.push_back(GetGameObject().GetName()); }

    int m_Presses = 0;
    std::vector<std::string> m_Others;
};
} // namespace

// Scene JSON finds the component and its methods by these strings, so a binding must spell them
// the same way. The error for an unknown method lists the registered names in alphabetical order,
// not in the order given here.
ENGINE_REGISTER_COMPONENT(ClickCounter, "ClickCounter")
ENGINE_REGISTER_UI_METHOD(ClickCounter, "ClickCounter", OnPressed)
ENGINE_REGISTER_UI_METHOD(ClickCounter, "ClickCounter", OnOther)

namespace
{
json Rect(glm::vec2 _Position, glm::vec2 _Size)
{
    return {{"type", "RectTransform"}, {"m_AnchoredPosition", {_Position.x, _Position.y}}, {"m_SizeDelta", {_Size.x, _Size.y}}};
}

// A canvas with one 200 x 200 button at the screen centre bound to the counter, and an event system.
json ButtonScene(json _OnClick = {"Counter/ClickCounter.OnPressed"})
{
    // The binding error test expects the path /objects/2/children/0/children/0/components/2:
    // Canvas is the third object, Panel and Play are first children, and Button is the third
    // component. Reordering anything here changes that path.
    json button = {{"name", "Play"},
                   {"components", {Rect({0, 0}, {200, 200}), {{"type", "Image"}}, {{"type", "Button"}, {"onClick", _OnClick}}}},
                   {"children", {{{"name", "Caption"}, {"components", {{{"type", "Image"}, {"m_RaycastTarget", false}}}}}}}};
    json panel = {{"name", "Panel"}, {"components", {{{"type", "PanelGroup"}}}}, {"children", {button}}};
    return {{"objects",
             {{{"name", "Counter"}, {"components", {{{"type", "ClickCounter"}}}}},
              {{"name", "Events"}, {"components", {{{"type", "EventSystem"}}}}},
              {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {panel}}}}}};
}

// On a 1080 x 1920 screen the button covers x 440 to 640 and y 860 to 1060. The first point is its
// centre, the second lies 340 above its upper edge.
const glm::vec2 c_OnButton(540, 960);
const glm::vec2 c_OffButton(540, 1400);

class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Screen::SetSize(1080, 1920);
        // Input is static; a pointer left down by an earlier test would otherwise count in this
        // one.
        engine::Input::Reset();
    }
    void TearDown() override { engine::Input::Reset(); }

    static int Presses(const engine_test::TestScene& _Scene)
    {
        return _Scene.Get().Find("Counter")->GetComponent<ClickCounter>()->m_Presses;
    }
    static engine::Button& PlayButton(const engine_test::TestScene& _Scene)
    {
        return *_Scene.Get().Find("Canvas/Panel/Play")->GetComponent<engine::Button>();
    }
};
} // namespace

TEST_F(ButtonTest, APressThatEndsOnTheButtonClicksIt)
{
    struct Case
    {
        const char* what;
        // One inner list per frame. An empty list still runs a frame, which holds the pointer down
        // without any new event.
        std::vector<std::vector<engine::PointerEvent>> frames;
        int presses;
    };
    using T = engine::PointerEventType;
    // What decides is where the press starts and where it ends: both must be on the button, and
    // the way between them does not matter. The caption case presses at (630, 1050), still 10
    // inside the button's corner.
    const std::vector<Case> cases = {
        {"press and release on it", {{{T::DOWN, c_OnButton}}, {}, {{T::UP, c_OnButton}}}, 1},
        {"press and release in one frame", {{{T::DOWN, c_OnButton}, {T::UP, c_OnButton}}}, 1},
        {"slide off and release elsewhere", {{{T::DOWN, c_OnButton}}, {{T::MOVE, c_OffButton}}, {{T::UP, c_OffButton}}}, 0},
        {"slide off and back on", {{{T::DOWN, c_OnButton}}, {{T::MOVE, c_OffButton}}, {{T::UP, c_OnButton}}}, 1},
        {"press elsewhere, release on it", {{{T::DOWN, c_OffButton}}, {{T::MOVE, c_OnButton}}, {{T::UP, c_OnButton}}}, 0},
        {"on the caption, which takes no hits", {{{T::DOWN, c_OnButton + glm::vec2(90, 90)}}, {{T::UP, c_OnButton}}}, 1},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case, so the counter starts at 0 again.
        engine_test::TestScene scene(ButtonScene());
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        for (const auto& frame : c.frames)
        {
            for (const engine::PointerEvent& event : frame)
                engine::Input::InjectPointer(event);
            scene.RunFrames(1);
        }
        // One more frame without input, so that a click repeated after the release would show in
        // the count.
        scene.RunFrames(1);
        EXPECT_EQ(Presses(scene), c.presses) << c.what;
        EXPECT_FALSE(PlayButton(scene).IsPressed()) << c.what;
        engine::Input::Reset();
    }
}

TEST_F(ButtonTest, PressedLookFollowsThePointerAndTintsOnlyTheTarget)
{
    engine_test::TestScene scene(ButtonScene());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::Button& button = PlayButton(scene);
    engine::Image& image = *button.GetComponent<engine::Image>();
    // A colour unlike the default, so the test can tell a changed tint from a changed colour.
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});

    engine::Input::InjectPointerDown(c_OnButton);
    scene.RunFrames(1);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(image.GetTint(), button.m_PressedTint);
    EXPECT_FLOAT_EQ(button.GetVisualScale(), button.m_PressedScale);
    // The colour code set is never changed by the look.
    EXPECT_EQ(image.GetColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));

    // Only a move, no release: the pressed look goes as soon as the pointer leaves, even though
    // the press may still come back and click.
    engine::Input::InjectPointerMove(c_OffButton);
    scene.RunFrames(1);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(image.GetTint(), button.m_NormalTint);
}

TEST_F(ButtonTest, NothingClicksWhileTheButtonOrItsGroupIsNotInteractable)
{
    // Blocks the click in two ways, first on the button itself, then on the panel group above it.
    // Either one is enough.
    for (const bool groupBlocked : {false, true})
    {
        engine_test::TestScene scene(ButtonScene());
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        if (groupBlocked)
            scene.Get().Find("Canvas/Panel")->GetComponent<engine::PanelGroup>()->m_Interactable = false;
        else
            PlayButton(scene).SetInteractable(false);
        engine::Input::InjectPointerDown(c_OnButton);
        scene.RunFrames(1);
        engine::Input::InjectPointerUp(c_OnButton);
        scene.RunFrames(1);
        EXPECT_EQ(Presses(scene), 0) << (groupBlocked ? "group" : "button");
        // Still over the user interface: the touch must not reach the scene either.
        EXPECT_TRUE(engine::EventSystem::IsPointerOverUI(c_OnButton));
        engine::Input::Reset();
    }
}

TEST_F(ButtonTest, ButtonTurnedOffDuringAPressDoesNotClickOnRelease)
{
    engine_test::TestScene scene(ButtonScene());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::Input::InjectPointerDown(c_OnButton);
    scene.RunFrames(1);
    // The press began while the button was enabled, so this fails if only the press, and not the
    // release, checks that state.
    PlayButton(scene).SetInteractable(false);
    engine::Input::InjectPointerUp(c_OnButton);
    scene.RunFrames(1);
    EXPECT_EQ(Presses(scene), 0);
}

TEST_F(ButtonTest, BindingsRunInOrderAfterTheEvent)
{
    engine_test::TestScene scene(ButtonScene({"Counter/ClickCounter.OnOther", "Counter/ClickCounter.OnPressed"}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    std::vector<std::string> order;
    engine::Button& button = PlayButton(scene);
    // Stores the count as it is when the event fires. "event:0" means no binding had run by then,
    // while the counter reads 1 afterwards.
    button.onClick.Subscribe([&] { order.push_back("event:" + std::to_string(Presses(scene))); });
    // Called directly, with no pointer and no frame, so the event and the bindings have to run
    // inside this call.
    button.Click();
    ClickCounter& counter = *scene.Get().Find("Counter")->GetComponent<ClickCounter>();
    EXPECT_EQ(order, std::vector<std::string>{"event:0"});
    EXPECT_EQ(counter.m_Others, std::vector<std::string>{"Counter"});
    EXPECT_EQ(counter.m_Presses, 1);
}

TEST_F(ButtonTest, BadBindingsAreLoadErrorsNamingThePlaceAndTheFault)
{
    struct Case
    {
        // Kept as JSON rather than a string because one case is the number 42.
        json binding;
        std::string expected;
    };
    // Each part of a binding fails with a message of its own: the form, the object, the component
    // type, the method, and the component missing from the object. Counter lists no RectTransform
    // either, yet that case is reported as a type without callable methods.
    const std::vector<Case> cases = {
        {"Counter/ClickCounter.OnPresed", "unknown method \"OnPresed\" of ClickCounter (known: OnOther, OnPressed)"},
        {"Counter/Nothing.OnPressed", "unknown component \"Nothing\""},
        {"Counter/RectTransform.OnPressed", "unknown method \"OnPressed\" of RectTransform (it has no methods buttons can call)"},
        {"Nobody/ClickCounter.OnPressed", "no object \"Nobody\""},
        {"Events/ClickCounter.OnPressed", "object \"Events\" has no ClickCounter component"},
        {"ClickCounter.OnPressed", "expected a binding \"Object/Path/TypeName.Method\""},
        {"Counter/ClickCounter", "expected a binding"},
        {42, "expected a binding"},
    };
    for (const Case& c : cases)
    {
        // The binding is wrapped in a list of one, which is why the expected path ends in
        // onClick/0.
        engine_test::TestScene scene(ButtonScene({c.binding}));
        EXPECT_FALSE(scene.Loaded()) << c.binding;
        EXPECT_NE(scene.Error().find(c.expected), std::string::npos) << scene.Error();
        EXPECT_NE(scene.Error().find("/objects/2/children/0/children/0/components/2/onClick/0"), std::string::npos)
            << scene.Error();
    }
}
