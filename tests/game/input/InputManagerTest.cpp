/*
 * Feeds pointer events to an input manager in a one-object scene and compares the down, touch and
 * up events it raises, frame by frame. SetUp installs a user interface handler that claims one
 * corner of the screen and subscribes a log to the three events. Frame empties that log, injects
 * its events, runs one frame and returns what was raised, while the simulation test calls the
 * manager directly and reads the log itself.
 */
#include "TestScene.h"

#include "engine/input/Input.h"
#include "engine/input/UIHitTest.h"
#include "game/input/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Input;
using engine::PointerEvent;
using engine::PointerEventType;
using game::InputManager;

namespace
{
constexpr auto DOWN = PointerEventType::DOWN;
constexpr auto MOVE = PointerEventType::MOVE;
constexpr auto UP = PointerEventType::UP;
// The "button": everything left of and below (100, 100).
const glm::vec2 c_OnButton{50, 50};
const glm::vec2 c_InScene{500, 800};

class InputManagerTest : public ::testing::Test
{
protected:
    // Only builds the scene; whether it loaded is checked in SetUp, because gtest's fatal
    // assertions cannot be used in a constructor.
    InputManagerTest()
        : m_Scene(nlohmann::json{{"objects", {{{"name", "Input"}, {"components", {{{"type", "InputManager"}}}}}}}})
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_Scene.Loaded()) << m_Scene.Error();
        Input::Reset();
        // The comparison is strict, so (100, 100) itself already belongs to the scene.
        engine::UIHitTest::SetHandler([](const glm::vec2& _P) { return _P.x < 100 && _P.y < 100; });
        m_Manager = InputManager::Instance();
        ASSERT_NE(m_Manager, nullptr);
        Listen(m_Log);
    }
    void TearDown() override
    {
        engine::UIHitTest::SetHandler({});
        Input::Reset();
    }

    void Listen(std::vector<std::string>& _Log)
    {
        // The subscribers keep a reference to _Log and are not removed here, so the vector must
        // outlive every event still to be raised.
        m_Manager->OnTouchDown.Subscribe([&_Log] { _Log.push_back("down"); });
        m_Manager->OnTouch.Subscribe([&_Log] { _Log.push_back("touch"); });
        m_Manager->OnTouchUp.Subscribe([&_Log] { _Log.push_back("up"); });
    }

    // Runs one frame after injecting _Events; returns what was raised in it.
    std::vector<std::string> Frame(const std::vector<PointerEvent>& _Events = {})
    {
        // Emptied in place, as the subscribers write to this very vector. The caller gets a copy,
        // which the next call leaves alone.
        m_Log.clear();
        for (const PointerEvent& event : _Events)
            Input::InjectPointer(event);
        m_Scene.RunFrames(1);
        return m_Log;
    }

    engine_test::TestScene m_Scene;
    InputManager* m_Manager = nullptr;
    std::vector<std::string> m_Log;
};

using Events = std::vector<std::string>;

TEST_F(InputManagerTest, EventsFollowTheTouchLifeCycle)
{
    struct Step
    {
        std::vector<PointerEvent> events;
        Events raised;
    };
    // All sequences run on the same manager, so each must end with the touch over; the check after
    // the inner loop makes sure of it. A press raises "touch" in its own frame too, unless the
    // release comes in that frame.
    const std::vector<std::vector<Step>> sequences = {
        // Press, hold, release.
        {{{{DOWN, c_InScene}}, {"down", "touch"}}, {{}, {"touch"}}, {{{MOVE, {600, 900}}}, {"touch"}}, {{{UP, c_InScene}}, {"up"}}, {{}, {}}},
        // Press and release in one frame.
        {{{{DOWN, c_InScene}, {UP, c_InScene}}, {"down", "up"}}, {{}, {}}},
        // Pressed on a button, slid off and released over the scene: nothing at all.
        {{{{DOWN, c_OnButton}}, {}}, {{{MOVE, c_InScene}}, {}}, {{{UP, c_InScene}}, {}}, {{}, {}}},
        // Pressed in the scene and slid onto a button: only the start is tested.
        {{{{DOWN, c_InScene}}, {"down", "touch"}}, {{{MOVE, c_OnButton}}, {"touch"}}, {{{UP, c_OnButton}}, {"up"}}},
    };
    int index = 0;
    for (const std::vector<Step>& sequence : sequences)
    {
        for (const Step& step : sequence)
            EXPECT_EQ(Frame(step.events), step.raised) << "sequence " << index;
        EXPECT_FALSE(m_Manager->IsTouching());
        ++index;
    }
}

TEST_F(InputManagerTest, DisablingFreezesThePositionAndPausesATouch)
{
    Frame({{DOWN, c_InScene}});
    EXPECT_EQ(m_Manager->GetTouchPosition(), glm::vec3(500, 800, 0));

    m_Manager->EnableInputs(false);
    // The pointer does move to (700, 700), but no event is raised and the stored position stays.
    // The touch is not ended either, so it can resume.
    EXPECT_EQ(Frame({{MOVE, {700, 700}}}), Events{});
    EXPECT_EQ(m_Manager->GetTouchPosition(), glm::vec3(500, 800, 0)) << "the last read made while enabled";
    EXPECT_TRUE(m_Manager->IsTouching());

    m_Manager->EnableInputs(true);
    // No new pointer event is needed: the frame picks up where the pointer went in the meantime.
    EXPECT_EQ(Frame(), Events{"touch"});
    EXPECT_EQ(m_Manager->GetTouchPosition(), glm::vec3(700, 700, 0));
    EXPECT_EQ(Frame({{UP, c_InScene}}), Events{"up"});
    // Set last before disabling, so this value is what the getter returns, not the pointer's
    // position.
    m_Manager->SetTouchPosition({1, 2, 3});
    m_Manager->EnableInputs(false);
    EXPECT_EQ(m_Manager->GetTouchPosition(), glm::vec3(1, 2, 3));
}

TEST_F(InputManagerTest, LateSubscriberHearsTheRestOfATouch)
{
    Frame({{DOWN, c_InScene}});
    std::vector<std::string> late;
    // Subscribed after the press frame; the missed "down" is not made up for.
    Listen(late);
    Frame();
    Frame({{UP, c_InScene}});
    EXPECT_EQ(late, (Events{"touch", "up"}));
}

TEST_F(InputManagerTest, SimulatedTouches)
{
    // The simulation steps skip the frame's tests, but a simulated start still respects the user interface.
    Input::InjectPointerMove(c_OnButton);
    // Lets the injected move take effect before the simulated press, which is tested at the
    // pointer's position.
    Frame();
    m_Manager->TriggerTouchDown();
    EXPECT_FALSE(m_Manager->IsTouching());
    Input::InjectPointerMove(c_InScene);
    // Also empties the log, so the list checked below starts with the next press.
    Frame();
    m_Manager->TriggerTouchDown();
    EXPECT_TRUE(m_Manager->IsTouching());
    m_Manager->TriggerTouch();
    m_Manager->TriggerTouchUp();
    // Raises "up" a second time although no touch is under way: this call does not look at the
    // touch state.
    m_Manager->TriggerTouchUp();
    EXPECT_EQ(m_Log, (Events{"down", "touch", "up", "up"}));
    EXPECT_FALSE(m_Manager->IsTouching());
}
} // namespace
