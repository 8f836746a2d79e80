/*
 * Loads small JSON scenes with an input manager, a camera and controller objects, injects pointer
 * events and checks where the objects end up or what their receivers were told. A test first calls
 * Load, then Frame once for each pointer event, and reads transforms or logs after the frame has
 * run. The two receivers defined here write to a list shared by the whole file, which SetUp
 * empties. Screen size, pointer state and user interface handler are global too, so what one test
 * leaves in them reaches the next unless it is reset.
 */
#include "TestScene.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/UIHitTest.h"
#include "engine/render/Camera.h"
#include "game/input/IPositionController.h"
#include "game/input/ISwipeController.h"
#include "game/input/InputManager.h"
#include "game/input/Player_Swipe.h"
#include "game/input/PositionController.h"
#include "game/input/SwipeController.h"
#include "game/input/TapController.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Input;

namespace
{
// Lives at file level because the scene creates the receivers from their JSON type names, which
// leaves a test no chance to hand them a log of its own.
std::vector<std::string> s_Calls;

std::string Text(const glm::vec3& _V) { return glm::to_string(_V); }

// Receivers that log their calls.
class DragLog : public engine::Component, public Quorvex::IPositionController
{
public:
    void OnStartMove(glm::vec3 _Pos) override { s_Calls.push_back("start " + Text(_Pos)); }
    void OnMove(glm::vec3 _Offset) override { s_Calls.push_back("move " + Text(_Offset)); }
    void OnEndMove(glm::vec3 _Pos) override { s_Calls.push_back("end " + Text(_Pos)); }
};

// Offsets are kept as numbers, not text, so that a test can compare them with a tolerance. They
// belong to the component, so each scene load starts with an empty list.
class SwipeLog : public engine::Component, public Quorvex::ISwipeController
{
public:
    void OnStartMove(float _Pos) override { s_Calls.push_back("start " + std::to_string(_Pos)); }
    void OnMove(float _Offset) override { offsets.push_back(_Offset); }
    void OnEndMove(float _Pos) override { s_Calls.push_back("end " + std::to_string(_Pos)); }
    std::vector<float> offsets;
};
} // namespace

// The quoted names are what the scenes below write as a component's "type"; the two must stay
// equal.
ENGINE_REGISTER_COMPONENT(DragLog, "ControllerTestDragLog")
ENGINE_REGISTER_COMPONENT(SwipeLog, "ControllerTestSwipeLog")

namespace
{
// _Components must be a JSON array, even for a single component.
nlohmann::json Object(const std::string& _Name, const glm::vec3& _Position, nlohmann::json _Components)
{
    return {{"name", _Name},
            {"transform", {{"position", {_Position.x, _Position.y, _Position.z}}}},
            {"components", std::move(_Components)}};
}

// A portrait screen, the input manager, and a main camera at z = -10 looking along +z.
nlohmann::json SceneWith(std::vector<nlohmann::json> _Objects)
{
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back(Object("Input", {0, 0, 0}, {{{"type", "InputManager"}}}));
    nlohmann::json camera = Object("Camera", {0, 0, -10}, {{{"type", "Camera"}, {"m_FieldOfView", 60.0}}});
    camera["tag"] = "MainCamera";
    objects.push_back(camera);
    // _Objects is this function's own copy, so its elements can be moved out.
    for (nlohmann::json& object : _Objects)
        objects.push_back(std::move(object));
    return {{"objects", objects}};
}

class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Expected values below rest on this size: x = 540 is half the width, and (540, 960) is
        // the centre.
        engine::Screen::SetSize(1080, 1920);
        Input::Reset();
        s_Calls.clear();
    }
    // Some tests end with the pointer still down; without this reset that touch would carry over
    // into the next test.
    void TearDown() override { Input::Reset(); }

    void Load(std::vector<nlohmann::json> _Objects)
    {
        // A failed assertion leaves only this function, and needs it to return void.
        ASSERT_TRUE(m_Scene.Reload(SceneWith(std::move(_Objects)))) << m_Scene.Error();
    }
    // The name must exist in the loaded scene, as the result of Find is dereferenced unchecked.
    // Fetch the reference again after each Load.
    engine::Transform& TransformOf(const std::string& _Name) const { return m_Scene.Get().Find(_Name)->GetTransform(); }
    void Frame(engine::PointerEventType _Type, const glm::vec2& _At)
    {
        // Injected before the frame runs, so that this very frame handles it.
        Input::InjectPointer({_Type, _At});
        m_Scene.RunFrames(1);
    }

    engine_test::TestScene m_Scene;
};

using engine::PointerEventType;

TEST_F(ControllerTest, PositionControllerDragsItsObjectAndJumpsBackOnRelease)
{
    // Both objects get the same touches. Mover shows the effect of the sensitivity on a transform;
    // Logged, the only one with a log, shows the calls themselves.
    Load({Object("Mover", {0, 0, 0},
                 {{{"type", "PositionController"}, {"m_Sensitivity", 2.0}}, {{"type", "Player_Position"}}}),
          Object("Logged", {0, 0, 0}, {{{"type", "PositionController"}}, {{"type", "ControllerTestDragLog"}}})});
    engine::Transform& mover = TransformOf("Mover");

    Frame(PointerEventType::DOWN, {100, 200});
    // The hold event of the press frame gives a zero offset.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"start " + Text({100, 200, 0}), "move " + Text({0, 0, 0})}));
    // No position type is given, so pixels are taken directly as world units.
    EXPECT_EQ(mover.GetPosition(), glm::vec3(100, 200, 0));

    Frame(PointerEventType::MOVE, {110, 230});
    // The pointer went (10, 30): 100 + 2 * 10 = 120 and 200 + 2 * 30 = 260.
    EXPECT_EQ(mover.GetPosition(), glm::vec3(120, 260, 0)) << "twice as far as the pointer";
    Frame(PointerEventType::MOVE, {120, 230});
    EXPECT_EQ(mover.GetPosition(), glm::vec3(140, 260, 0));
    Frame(PointerEventType::UP, {125, 240});
    // The end call carries the pointer's position, not an offset, so the sensitivity plays no part
    // and the lead gained while dragging is lost.
    EXPECT_EQ(mover.GetPosition(), glm::vec3(125, 240, 0)) << "back onto the pointer";
    EXPECT_EQ(s_Calls.back(), "end " + Text({125, 240, 0}));

    // A touch that starts over the user interface reaches no controller.
    engine::UIHitTest::SetHandler([](const glm::vec2&) { return true; });
    s_Calls.clear();
    Frame(PointerEventType::DOWN, {300, 300});
    Frame(PointerEventType::UP, {300, 300});
    // TearDown does not take the handler off, and it would go on claiming touches in later tests.
    engine::UIHitTest::SetHandler({});
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(mover.GetPosition(), glm::vec3(125, 240, 0));
}

TEST_F(ControllerTest, SwipeControllerReducesADragToItsHorizontalOffset)
{
    struct Case
    {
        // Written to the scene as m_PositionType; offset is the value expected for the drag
        // between the two points. In pixels that is 640 - 100 = 540, as a share of the width 540 /
        // 1080 = 0.5.
        const char* type;
        glm::vec2 from;
        glm::vec2 to;
        float offset;
    };
    const Case cases[] = {
        {"SCREEN", {100, 500}, {640, 500}, 540.0f},
        {"SCREEN_PERCENT", {100, 500}, {640, 500}, 0.5f},
        {"SCREEN", {300, 100}, {300, 1500}, 0.0f}, // a vertical drag
    };
    for (const Case& c : cases)
    {
        Load({Object("Swiper", {0, 0, 0},
                     {{{"type", "SwipeController"}, {"m_PositionType", c.type}}, {{"type", "ControllerTestSwipeLog"}}})});
        // Valid only until the next case loads its scene.
        const SwipeLog& log = *m_Scene.Get().Find("Swiper")->GetComponent<SwipeLog>();
        Frame(PointerEventType::DOWN, c.from);
        Frame(PointerEventType::MOVE, c.to);
        Frame(PointerEventType::UP, c.to);
        // One offset comes from the press frame and one from the move; the release adds none. The
        // assertion also guards the indexing below.
        ASSERT_EQ(log.offsets.size(), 2u) << c.type;
        EXPECT_EQ(log.offsets[0], 0.0f);
        EXPECT_NEAR(log.offsets[1], c.offset, 1e-5f) << c.type;
    }
}

TEST_F(ControllerTest, PlayerSwipeKeepsItsOwnCopyOfThePosition)
{
    Load({Object("Slider", {1, 2, 3}, {{{"type", "SwipeController"}}, {{"type", "Player_Swipe"}}})});
    engine::Transform& slider = TransformOf("Slider");
    Frame(PointerEventType::DOWN, {100, 100});
    slider.SetPosition({50, 50, 50}); // moved by something else
    Frame(PointerEventType::MOVE, {110, 900});
    // The swipe adds 10 to the x of 1 it started from, giving 11. The 800 pixels of vertical
    // travel are dropped, and the position set in between is overwritten.
    EXPECT_EQ(slider.GetPosition(), glm::vec3(11, 2, 3));
}

TEST_F(ControllerTest, ScreenPercentDiffersBetweenTapAndPosition)
{
    Load({Object("Tapped", {0, 0, 0}, {{{"type", "TapController"}, {"m_PositionType", "SCREEN_PERCENT"}}, {{"type", "Player_Tap"}}}),
          Object("Dragged", {0, 0, 0},
                 {{{"type", "PositionController"}, {"m_PositionType", "SCREEN_PERCENT"}}, {{"type", "Player_Position"}}})});
    Frame(PointerEventType::DOWN, {540, 960});
    // The tap divides y by the height; the drag by aspect times height, which is the width.
    EXPECT_EQ(TransformOf("Tapped").GetPosition(), glm::vec3(0.5f, 0.5f, 0));
    // The aspect is 1080 / 1920 = 0.5625, and times 1920 gives 1080, so y is about 0.889 where the
    // tap has 0.5.
    EXPECT_NEAR(TransformOf("Dragged").GetPosition().y, 960.0f / 1080.0f, 1e-6f);
    EXPECT_EQ(TransformOf("Dragged").GetPosition().x, 0.5f);
    // Holding and releasing move nothing tapped.
    TransformOf("Tapped").SetPosition({7, 7, 7});
    // Released far from the press: had the tap receiver reacted, the object would stand near
    // (0.009, 0.005).
    Frame(PointerEventType::UP, {10, 10});
    EXPECT_EQ(TransformOf("Tapped").GetPosition(), glm::vec3(7, 7, 7));
}

TEST_F(ControllerTest, WorldPointsLieAtTheDepthOfTheControllersObject)
{
    // The type may be written by name or by number. The depth is the distance along the camera's
    // axis without its sign: 5 - (-10) = 15 for Ahead, and 10 for Behind, whose point is thus at z
    // = -10 + 10 = 0. Ahead's height of 3 must not matter.
    Load({Object("Ahead", {0, 3, 5}, {{{"type", "TapController"}, {"m_PositionType", "WORLD"}}, {{"type", "Player_Tap"}}}),
          Object("Behind", {0, 0, -20}, {{{"type", "TapController"}, {"m_PositionType", 2}}, {{"type", "Player_Tap"}}})});
    // The centre of the screen looks straight along the camera's axis.
    Frame(PointerEventType::DOWN, {540, 960});
    const glm::vec3 ahead = TransformOf("Ahead").GetPosition();
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f) << "15 units in front of the camera";
    // An object behind the camera still gives a positive depth: the point lies in front.
    EXPECT_NEAR(TransformOf("Behind").GetPosition().z, 0.0f, 1e-4f);
    Frame(PointerEventType::UP, {540, 960});

    // Off centre, the point is the camera's own conversion at that depth.
    const engine::Camera& camera = *engine::Camera::GetMain();
    // The first tap moved the object, and its z sets the depth of the next one. Putting it back
    // makes the depth exactly the 15 used below.
    TransformOf("Ahead").SetPosition({0, 0, 5});
    Frame(PointerEventType::DOWN, {1000, 100});
    const glm::vec3 expected = camera.ScreenToWorldPoint({1000, 100, 15});
    const glm::vec3 tapped = TransformOf("Ahead").GetPosition();
    EXPECT_NEAR(tapped.x, expected.x, 1e-4f);
    EXPECT_NEAR(tapped.y, expected.y, 1e-4f);
    // Pixel 1000 is right of the centre at 540. This checks the direction without relying on the
    // camera's conversion.
    EXPECT_GT(tapped.x, 0.0f);
}

TEST_F(ControllerTest, ControllersLeaveTheManagerWhenDestroyed)
{
    Load({Object("Swiper", {0, 0, 0}, {{{"type", "SwipeController"}}, {{"type", "ControllerTestSwipeLog"}}})});
    game::InputManager& manager = *game::InputManager::Instance();
    // Shows that the controller did subscribe, so the zeros below mean it left.
    EXPECT_EQ(manager.OnTouch.SubscriberCount(), 1u);
    engine::Destroy(m_Scene.Get().Find("Swiper"));
    m_Scene.RunFrames(1);
    EXPECT_EQ(manager.OnTouchDown.SubscriberCount(), 0u);
    EXPECT_EQ(manager.OnTouch.SubscriberCount(), 0u);
    EXPECT_EQ(manager.OnTouchUp.SubscriberCount(), 0u);
    // Nothing is checked afterwards: the touch just has to pass with no subscribers left.
    Frame(PointerEventType::DOWN, {1, 1});
}

TEST_F(ControllerTest, MissingManagerOrReceiverLeavesTheControllerInert)
{
    // Has to exist before the scene loads, since the warning is logged during loading.
    engine::LogCapture log;
    // No input manager at all: a warning, and touches reach nothing.
    const nlohmann::json lone = {{"objects", {Object("Mover", {1, 1, 1}, {{{"type", "PositionController"}}, {{"type", "Player_Position"}}})}}};
    // Bypasses Load, which would add an input manager.
    ASSERT_TRUE(m_Scene.Reload(lone)) << m_Scene.Error();
    EXPECT_TRUE(log.Contains("No InputManager in the scene for the input controller on Mover"));
    Frame(PointerEventType::DOWN, {100, 100});
    Frame(PointerEventType::UP, {100, 100});
    EXPECT_EQ(TransformOf("Mover").GetPosition(), glm::vec3(1, 1, 1));

    // A controller with no receiver, and one whose receiver was destroyed, take touches quietly.
    Load({Object("Bare", {0, 0, 0}, {{{"type", "TapController"}}}),
          Object("Orphan", {0, 0, 0}, {{{"type", "SwipeController"}}, {{"type", "Player_Swipe"}}})});
    // Removes the receiver alone; the controller stays on the object and still gets the touch. A
    // working receiver would have moved Orphan by 100 along x.
    engine::Destroy(m_Scene.Get().Find("Orphan")->GetComponent<Quorvex::Player_Swipe>());
    Frame(PointerEventType::DOWN, {100, 100});
    Frame(PointerEventType::MOVE, {200, 100});
    Frame(PointerEventType::UP, {200, 100});
    EXPECT_EQ(TransformOf("Orphan").GetPosition(), glm::vec3(0, 0, 0));
}
} // namespace
