#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/curves/CurvePathComponent.h"
#include "game/core/FSMManager.h"
#include "game/enemy/IA.h"
#include "game/enemy/Node.h"
#include "game/enemy/NodeAction_FollowPath.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

using game::GamePhase;
using game::IA;
using game::Node;
using game::NodeAction_FollowPath;
using nlohmann::json;

namespace
{
struct ActionSpec
{
    std::string path = "Line";
    bool reversed = false;
    float speed = 5.0f;
    const char* mode = "STOP";
};

struct NodeSpec
{
    std::string name;
    std::vector<ActionSpec> actions;
    // Name of the next node; empty for none.
    std::string next;
};

// A scene of the phase machine, two straight paths of 10 units (Line along +x from the origin,
// Cross along +z from (0, 0, 20)), the given waypoint nodes with one child object per action
// (Node/A0, Node/A1, ...) and an agent handed to the first node.
json MoverScene(const std::vector<NodeSpec>& _Nodes)
{
    json objects = json::array();
    objects.push_back({{"name", "FSM"}, {"components", {{{"type", "FSMManager"}}}}});
    objects.push_back(
        {{"name", "Line"},
         {"components", {{{"type", "CurvePath"}, {"m_Space", "WORLD"}, {"m_Points", {{0, 0, 0}, {10, 0, 0}}}}}}});
    objects.push_back(
        {{"name", "Cross"},
         {"components", {{{"type", "CurvePath"}, {"m_Space", "WORLD"}, {"m_Points", {{0, 0, 20}, {0, 0, 30}}}}}}});
    for (const NodeSpec& node : _Nodes)
    {
        json children = json::array();
        json actions = json::array();
        for (size_t i = 0; i < node.actions.size(); ++i)
        {
            const ActionSpec& a = node.actions[i];
            const std::string name = "A" + std::to_string(i);
            children.push_back({{"name", name},
                                {"components",
                                 {{{"type", "NodeAction_FollowPath"},
                                   {"m_Path", a.path},
                                   {"m_Reversed", a.reversed},
                                   {"m_TravellingSpeed", a.speed},
                                   {"endOfPathInstruction", a.mode}}}}});
            actions.push_back(node.name + "/" + name);
        }
        json component = {{"type", "Node"}, {"m_Actions", actions}};
        component["m_Next"] = node.next.empty() ? json(nullptr) : json(node.next);
        objects.push_back({{"name", node.name}, {"components", {component}}, {"children", children}});
    }
    objects.push_back({{"name", "Agent"}, {"components", {{{"type", "IA"}, {"m_FirstNode", _Nodes.front().name}}}}});
    return {{"objects", objects}};
}

class WaypointMoverTest : public ::testing::Test
{
protected:
    void Load(const std::vector<NodeSpec>& _Nodes)
    {
        // The old scene goes first: its end unloads whatever scene is active.
        m_Scene.reset();
        m_Scene = std::make_unique<engine_test::TestScene>(MoverScene(_Nodes));
        ASSERT_TRUE(m_Scene->Loaded()) << m_Scene->Error();
        m_Scene->RunFrames(1);
    }
    void Run(int _Frames = 1) const { m_Scene->RunFrames(_Frames); }
    static void Announce(GamePhase _Phase) { game::FSMManager::Instance()->ChangePhase(_Phase); }
    NodeAction_FollowPath& Action(const std::string& _Path) const
    {
        return *m_Scene->Get().Find(_Path)->GetComponent<NodeAction_FollowPath>();
    }
    IA& Agent() const { return *m_Scene->Get().Find("Agent")->GetComponent<IA>(); }
    glm::vec3 AgentPosition() const { return Agent().GetTransform().GetPosition(); }
    glm::vec3 AgentForward() const { return Agent().GetTransform().Forward(); }
    // Runs frames until the action stops playing; the number of frames, or -1 past _Limit.
    int FramesUntilEnd(const NodeAction_FollowPath& _Action, int _Limit = 2000) const
    {
        for (int frame = 1; frame <= _Limit; ++frame)
        {
            Run();
            if (!_Action.m_IsPlaying)
                return frame;
        }
        return -1;
    }

    std::unique_ptr<engine_test::TestScene> m_Scene;
};
} // namespace

TEST_F(WaypointMoverTest, NothingMovesBeforePlayAndTheEndComesWithTwoSecondsAtSpeedFive)
{
    Load({{"Start", {ActionSpec{}}, ""}});
    NodeAction_FollowPath& action = Action("Start/A0");
    Run(30);
    EXPECT_FALSE(action.m_IsPlaying);
    EXPECT_EQ(AgentPosition(), glm::vec3(0.0f));

    Announce(GamePhase::GAME);
    EXPECT_TRUE(action.m_IsPlaying);
    EXPECT_EQ(Agent().m_CurrentNodeAction.Get(), &action);
    EXPECT_EQ(action.m_DistanceTravelled, 0.0f) << "not moved before the next frame update";

    const double start = engine::Time::GetTime();
    float before = 0.0f;
    int frames = 0;
    while (action.m_IsPlaying && frames < 200)
    {
        before = action.m_DistanceTravelled;
        Run();
        ++frames;
    }
    // Ended in the first late update at which the distance reached 10, after 2 s of frames.
    EXPECT_LT(before, 10.0f);
    EXPECT_GE(action.m_DistanceTravelled, 10.0f);
    EXPECT_NEAR(engine::Time::GetTime() - start, 2.0, 1.5 / 60.0);
    EXPECT_TRUE(frames == 120 || frames == 121) << frames;
    // The chain ends: the agent stays at the end for good.
    Run(60);
    EXPECT_LT(glm::length(AgentPosition() - glm::vec3(10, 0, 0)), 1e-3f);
    EXPECT_NEAR(glm::dot(AgentForward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(WaypointMoverTest, TwoActionsOfANodeRunBackToBackInTheSameLateUpdate)
{
    Load({{"Start", {ActionSpec{"Line", false, 30.0f}, ActionSpec{"Cross", false, 30.0f}}, ""}});
    NodeAction_FollowPath& first = Action("Start/A0");
    NodeAction_FollowPath& second = Action("Start/A1");
    Announce(GamePhase::GAME);
    const int frames = FramesUntilEnd(first);
    ASSERT_GT(frames, 0);
    // Started in the late update that ended the first, and not moved yet.
    EXPECT_TRUE(second.m_IsPlaying);
    EXPECT_EQ(second.m_DistanceTravelled, 0.0f);
    EXPECT_EQ(Agent().m_CurrentNodeAction.Get(), &second);
    EXPECT_EQ(m_Scene->Get().Find("Start")->GetComponent<Node>()->m_ActionIndex, 1);
    // The next frame moves the agent onto the second path.
    Run();
    EXPECT_LT(glm::length(AgentPosition() - glm::vec3(0, 0, 20.5f)), 1e-2f);
    EXPECT_NEAR(glm::dot(AgentForward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
}

TEST_F(WaypointMoverTest, AReversedActionStartsAtTheEndAndEndsAtZero)
{
    Load({{"Start", {ActionSpec{"Line", true, 6.0f}}, ""}});
    NodeAction_FollowPath& action = Action("Start/A0");
    Announce(GamePhase::GAME);
    EXPECT_FLOAT_EQ(action.m_DistanceTravelled, 10.0f);
    Run();
    EXPECT_LT(glm::length(AgentPosition() - glm::vec3(9.9f, 0, 0)), 2e-3f);
    // Faces its way of travel: the path's rotation turned half round.
    EXPECT_NEAR(glm::dot(AgentForward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-4f);
    float before = action.m_DistanceTravelled;
    while (action.m_IsPlaying)
    {
        before = action.m_DistanceTravelled;
        Run();
    }
    EXPECT_GT(before, 0.0f);
    EXPECT_LE(action.m_DistanceTravelled, 0.0f);
    EXPECT_LT(glm::length(AgentPosition()), 2e-3f);
}

TEST_F(WaypointMoverTest, TheFramePassingTheEndPlacesTheAgentAsTheModeMapsIt)
{
    // 0.075 a frame: the end is passed by 0.05 on the 134th frame.
    struct Case
    {
        const char* mode;
        float x;
    };
    for (const Case& c : {Case{"LOOP", 0.05f}, Case{"REVERSE", 9.95f}, Case{"STOP", 10.0f}})
    {
        Load({{"Start", {ActionSpec{"Line", false, 4.5f, c.mode}}, ""}});
        NodeAction_FollowPath& action = Action("Start/A0");
        Announce(GamePhase::GAME);
        EXPECT_EQ(FramesUntilEnd(action), 134) << c.mode;
        EXPECT_NEAR(action.m_DistanceTravelled, 10.05f, 1e-3f);
        EXPECT_NEAR(AgentPosition().x, c.x, 3e-3f) << c.mode;
    }
}

TEST_F(WaypointMoverTest, AnEndOfRoundInTheMiddleOfAPathLeavesTheAgentThere)
{
    Load({{"Start", {ActionSpec{}}, "Then"}, {"Then", {ActionSpec{"Cross"}}, ""}});
    NodeAction_FollowPath& action = Action("Start/A0");
    Announce(GamePhase::GAME);
    Run(60);
    const glm::vec3 stopped = AgentPosition();
    EXPECT_NEAR(stopped.x, 5.0f, 0.01f);
    Announce(GamePhase::SUCCESS);
    EXPECT_FALSE(action.m_IsPlaying);
    Run(240);
    EXPECT_EQ(AgentPosition(), stopped);
    EXPECT_FALSE(action.m_IsPlaying);
    EXPECT_FALSE(Action("Then/A0").m_IsPlaying) << "the chain never moved on";
    // A new round starts over from the first node.
    Announce(GamePhase::MAIN_MENU);
    Announce(GamePhase::GAME);
    EXPECT_TRUE(action.m_IsPlaying);
    EXPECT_EQ(action.m_DistanceTravelled, 0.0f);
}

TEST_F(WaypointMoverTest, TwoNodesThatReferToEachOtherTakeTurnsForTheWholeRound)
{
    // Out along the line and back along it: 1 s each way at speed 10.
    Load({{"Out", {ActionSpec{"Line", false, 10.0f}}, "Back"}, {"Back", {ActionSpec{"Line", true, 10.0f}}, "Out"}});
    NodeAction_FollowPath& out = Action("Out/A0");
    NodeAction_FollowPath& back = Action("Back/A0");
    Announce(GamePhase::GAME);
    std::vector<const game::NodeAction*> turns;
    float farthest = 0.0f;
    for (int frame = 0; frame < 60 * 30; ++frame)
    {
        Run();
        const game::NodeAction* current = Agent().m_CurrentNodeAction.Get();
        if (turns.empty() || turns.back() != current)
            turns.push_back(current);
        farthest = std::max(farthest, AgentPosition().x);
        // Exactly one of the two plays at any time.
        ASSERT_NE(out.m_IsPlaying, back.m_IsPlaying) << "frame " << frame;
    }
    // 30 s of 1 s legs: 30 turns, alternating, starting out.
    EXPECT_GE(turns.size(), 29u);
    EXPECT_LE(turns.size(), 31u);
    for (size_t i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i], i % 2 == 0 ? static_cast<game::NodeAction*>(&out) : &back) << i;
    EXPECT_GT(farthest, 9.8f);
    Announce(GamePhase::FAILURE);
    EXPECT_FALSE(out.m_IsPlaying || back.m_IsPlaying);
}

TEST_F(WaypointMoverTest, ANodeThatLeadsBackToItselfKeepsItsOnlyActionPlaying)
{
    // The end step calls back first and then clears its flag; the restart inside the callback wins.
    Load({{"Loop", {ActionSpec{"Line", false, 20.0f, "LOOP"}}, "Loop"}});
    NodeAction_FollowPath& action = Action("Loop/A0");
    Announce(GamePhase::GAME);
    Run(60 * 3);
    EXPECT_TRUE(action.m_IsPlaying);
    EXPECT_LT(action.m_DistanceTravelled, 10.0f);
}
