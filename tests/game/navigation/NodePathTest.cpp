#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/navigation/Link_Bezier.h"
#include "game/navigation/Link_Straight.h"
#include "game/navigation/Node.h"
#include "game/navigation/NodeAgent.h"
#include "game/navigation/NodePath.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <limits>
#include <string>
#include <vector>

using nlohmann::json;
using Quorvex::Link;
using Quorvex::Node;
using Quorvex::NodePath;

namespace
{
struct LinkSpec
{
    std::string from;
    std::string to;
    // The control point's object for a curve; empty for a straight link.
    std::string control{};
};

// Nodes at the given positions (objects N0, N1, ...), controls C0, C1, ... and one object per link.
json GraphScene(const std::vector<glm::vec3>& _Nodes, const std::vector<LinkSpec>& _Links,
                const std::vector<glm::vec3>& _Controls = {})
{
    json objects = json::array();
    for (size_t i = 0; i < _Nodes.size(); ++i)
        objects.push_back({{"name", "N" + std::to_string(i)},
                           {"transform", {{"position", {_Nodes[i].x, _Nodes[i].y, _Nodes[i].z}}}},
                           {"components", {{{"type", "Quorvex.Node"}}}}});
    for (size_t i = 0; i < _Controls.size(); ++i)
        objects.push_back({{"name", "C" + std::to_string(i)},
                           {"transform", {{"position", {_Controls[i].x, _Controls[i].y, _Controls[i].z}}}}});
    for (size_t i = 0; i < _Links.size(); ++i)
    {
        const LinkSpec& l = _Links[i];
        json link = {
            {"type", l.control.empty() ? "Link_Straight" : "Link_Bezier"}, {"m_FromNode", l.from}, {"m_ToNode", l.to}};
        if (!l.control.empty())
            link["m_ControlTr"] = l.control;
        objects.push_back({{"name", "L" + std::to_string(i)}, {"components", {link}}});
    }
    return {{"objects", objects}};
}

class NodePathTest : public ::testing::Test
{
protected:
    void Load(json _Scene)
    {
        m_Scene = std::make_unique<engine_test::TestScene>(std::move(_Scene));
        ASSERT_TRUE(m_Scene->Loaded()) << m_Scene->Error();
    }
    Node* N(int _Index) const { return m_Scene->Get().Find("N" + std::to_string(_Index))->GetComponent<Node>(); }
    Link* L(int _Index) const { return m_Scene->Get().Find("L" + std::to_string(_Index))->GetComponent<Link>(); }
    glm::vec3 At(int _Index) const { return N(_Index)->GetTransform().GetPosition(); }
    NodePath Path(std::vector<int> _Nodes, NodePath::MovingMode _Mode) const
    {
        NodePath path;
        for (int i : _Nodes)
            path.m_Path.emplace_back(N(i));
        path.m_MovingMode = _Mode;
        return path;
    }
    // N0 to N3 round a unit square from the origin (+x, then +z, then -x), unit straight links
    // authored forward, and N3-N0 closing it for LOOP; N4 stands apart.
    void LoadSquare()
    {
        Load(GraphScene({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {9, 9, 9}},
                        {{"N0", "N1"}, {"N1", "N2"}, {"N2", "N3"}, {"N3", "N0"}}));
    }

    std::unique_ptr<engine_test::TestScene> m_Scene;
};

void ExpectNear(const glm::vec3& _Actual, const glm::vec3& _Expected, float _Tolerance, const std::string& _What)
{
    EXPECT_LT(glm::length(_Actual - _Expected), _Tolerance)
        << _What << ": (" << _Actual.x << ", " << _Actual.y << ", " << _Actual.z << ")";
}
} // namespace

TEST_F(NodePathTest, LinkLengthsAndPositions)
{
    // L0 a curve bent through the midpoint, L1 one bent aside, L2 straight.
    Load(GraphScene({{0, 0, 0}, {4, 0, 0}, {0, 0, 10}, {6, 0, 10}},
                    {{"N0", "N1", "C0"}, {"N2", "N3", "C1"}, {"N2", "N3"}}, {{2, 0, 0}, {0, 0, 16}}));
    Link& flat = *L(0);
    EXPECT_NEAR(flat.GetLength(), 4.0f, 1e-3f);
    ExpectNear(flat.GetPositionByDistance(flat.GetLength() / 2.0f), {2, 0, 0}, 1e-3f, "midpoint");

    Link& bent = *L(1);
    const float length = bent.GetLength();
    const glm::vec3 half = bent.GetPositionByDistance(length / 2.0f);
    ExpectNear(half, bent.GetPositionByTime(0.5f), 1e-5f, "distance maps to t in proportion");
    // Which is not half the arc: measure the arc up to it.
    float arc = 0.0f;
    glm::vec3 previous = At(2);
    for (int i = 1; i <= 1000; ++i)
    {
        const glm::vec3 p = bent.GetPositionByTime(0.5f * static_cast<float>(i) / 1000.0f);
        arc += glm::length(p - previous);
        previous = p;
    }
    EXPECT_GT(std::abs(arc - length / 2.0f), 0.02f * length);

    // Before the start: a curve clamps, a straight link carries on along its line.
    ExpectNear(bent.GetPositionByDistance(-1.0f), At(2), 1e-5f, "curve at -1");
    ExpectNear(L(2)->GetPositionByDistance(-1.0f), {-1, 0, 10}, 1e-5f, "straight at -1");
    ExpectNear(L(2)->GetPositionByDistance(8.0f), {8, 0, 10}, 1e-5f, "straight past the end");
}

TEST_F(NodePathTest, ACurveOfNoLengthAnswersItsStartRatherThanNaN)
{
    Load(GraphScene({{0, 0, 0}, {0, 0, 0}}, {{"N0", "N1", "C0"}}, {{0, 0, 0}}));
    EXPECT_EQ(L(0)->GetLength(), 0.0f);
    for (float d : {-1.0f, 0.0f, 2.0f})
        EXPECT_EQ(L(0)->GetPositionByDistance(d), glm::vec3(0.0f)) << d;
}

TEST_F(NodePathTest, TheLengthIsMeasuredOnTheFirstQueryOnly)
{
    Load(GraphScene({{0, 0, 0}, {4, 0, 0}, {0, 0, 5}, {3, 0, 5}}, {{"N0", "N1"}, {"N2", "N3", "C0"}}, {{1.5f, 0, 5}}));
    for (Link* link : {L(0), L(1)})
    {
        Node* end = link->m_ToNode.Get();
        end->GetTransform().Translate({4, 0, 0}, engine::Space::WORLD);
        const float first = link->GetLength();
        end->GetTransform().Translate({10, 0, 0}, engine::Space::WORLD);
        EXPECT_FLOAT_EQ(link->GetLength(), first);
        EXPECT_TRUE(link->m_HasCache);
    }
    EXPECT_NEAR(L(0)->GetLength(), 8.0f, 1e-5f);
    EXPECT_NEAR(L(1)->GetLength(), 7.0f, 2e-3f);
    // The straight link keeps its old difference; its start is read afresh.
    N(0)->GetTransform().SetPosition({0, 1, 0});
    ExpectNear(L(0)->GetPositionByTime(1.0f), {8, 1, 0}, 1e-5f, "straight end");
}

TEST_F(NodePathTest, NodesKnowTheirLinksInRegistrationOrder)
{
    // Two links join N0 and N1; the first registered one is used.
    Load(GraphScene({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{"N0", "N1"}, {"N1", "N0"}, {"N2", "N1"}}));
    EXPECT_TRUE(N(0)->IsNodeReachable(N(1)));
    EXPECT_FALSE(N(0)->IsNodeReachable(N(2)));
    EXPECT_FALSE(N(2)->IsNodeReachable(nullptr));
    ASSERT_EQ(N(1)->m_ReachableNodes.size(), 3u);
    const std::optional<Quorvex::NodeLink> back = N(1)->GetLink(N(0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_Link.Get(), L(0));
    EXPECT_FALSE(back->m_Forward);
    const std::optional<Quorvex::NodeLink> on = N(1)->GetLink(N(2));
    ASSERT_TRUE(on);
    EXPECT_EQ(on->m_Link.Get(), L(2));
    EXPECT_FALSE(on->m_Forward) << "authored from N2";
    EXPECT_FALSE(N(0)->GetLink(N(2)));
}

TEST_F(NodePathTest, DistancesWrapOntoTheChainOfEachMode)
{
    LoadSquare();
    struct Case
    {
        std::vector<int> nodes;
        NodePath::MovingMode mode;
        float length;
        float distance;
        glm::vec3 point;
    };
    using M = NodePath::MovingMode;
    const std::vector<Case> cases = {
        {{0, 1, 2, 3}, M::TELEPORT, 3.0f, 3.5f, {0.5f, 0, 0}}, {{0, 1, 2, 3}, M::TELEPORT, 3.0f, -0.5f, {-0.5f, 0, 0}},
        {{0, 1, 2, 3}, M::TELEPORT, 3.0f, 1.0f, {1, 0, 0}},    {{0, 1, 2, 3}, M::LOOP, 4.0f, 3.5f, {0, 0, 0.5f}},
        {{0, 1, 2}, M::PING_PONG, 4.0f, 2.5f, {1, 0, 0.5f}},   {{0, 1, 2}, M::PING_PONG, 4.0f, 7.0f, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        NodePath path = Path(c.nodes, c.mode);
        EXPECT_FLOAT_EQ(path.GetLength(), c.length) << static_cast<int>(c.mode);
        ExpectNear(path.GetPosByDistance(c.distance), c.point, 1e-5f,
                   "mode " + std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.distance));
    }
    // LOOP's 3.5 lies halfway from N3 back to N0 on the link authored N3 to N0.
    NodePath loop = Path({0, 1, 2, 3}, M::LOOP);
    ExpectNear(loop.GetPosByDistance(3.5f), {0, 0, 0.5f}, 1e-5f, "loop");
    EXPECT_EQ(loop.m_NodeLinks.back().m_Link.Get(), L(3));

    NodePath pingPong = Path({0, 1, 2}, M::PING_PONG);
    EXPECT_FLOAT_EQ(pingPong.GetNodeDistance(N(1)), 1.0f) << "the way out";
    EXPECT_FLOAT_EQ(pingPong.GetNodeDistance(N(2)), 2.0f);
    EXPECT_FLOAT_EQ(pingPong.GetNodeDistance(N(4)), 4.0f) << "not on the path: the length";
    ASSERT_EQ(pingPong.m_NodeLinks.size(), 4u);
    EXPECT_FALSE(pingPong.m_NodeLinks[2].m_Forward);
    // The chain is kept: a changed mode has no effect.
    pingPong.m_MovingMode = M::TELEPORT;
    EXPECT_FLOAT_EQ(pingPong.GetLength(), 4.0f);
}

TEST_F(NodePathTest, ACurvedFirstLinkClampsNegativeDistancesToItsStart)
{
    Load(GraphScene({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, {{"N0", "N1", "C0"}, {"N1", "N2"}}, {{1, 0, 1}}));
    NodePath path = Path({0, 1, 2}, NodePath::MovingMode::TELEPORT);
    ExpectNear(path.GetPosByDistance(-0.5f), {0, 0, 0}, 1e-5f, "curve before the start");
}

TEST_F(NodePathTest, StepsReportTheFirstNodeReachedAndLookAlongEachEntrysOwnDirection)
{
    LoadSquare();
    NodePath path = Path({0, 1, 2, 3}, NodePath::MovingMode::TELEPORT);
    struct Reached
    {
        int32_t index;
        Node* node;
        float distance;
    };
    std::vector<Reached> reached;
    path.SubscribeNodeReached([&](int32_t _I, Node* _N, float _D) { reached.push_back({_I, _N, _D}); });
    glm::quat rotation(1, 0, 0, 0);

    ExpectNear(path.MoveByDistance(0.9f, 1.2f, rotation), {1, 0, 0.2f}, 1e-5f, "step");
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0].index, 1);
    EXPECT_EQ(reached[0].node, N(1));
    EXPECT_FLOAT_EQ(reached[0].distance, 1.0f);
    ExpectNear(rotation * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0.1f, 0, 0.2f)), 1e-5f, "look");

    reached.clear();
    path.MoveByDistance(0.0f, 0.1f, rotation);
    ASSERT_EQ(reached.size(), 1u) << "the start, and no crossing within the first entry";
    EXPECT_EQ(reached[0].node, N(0));
    EXPECT_EQ(reached[0].distance, 2.0f * std::numeric_limits<float>::denorm_min());

    // A step ending exactly on N1 falls on the next entry: N1 is reached.
    reached.clear();
    path.MoveByDistance(0.5f, 1.0f, rotation);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0].node, N(1));

    // A step of no length (an agent at rest) looks along the chain where it stands.
    rotation = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    path.MoveByDistance(1.5f, 1.5f, rotation);
    ExpectNear(rotation * glm::vec3(0, 0, 1), {0, 0, 1}, 1e-4f, "look at rest");
}

TEST_F(NodePathTest, OppositelyAuthoredLinksAreRunInTravelDirection)
{
    // N0 -> N1 along +x, then N1 -> N2 along +z on a link authored from N2 to N1.
    Load(GraphScene({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {{"N0", "N1"}, {"N2", "N1"}}));
    NodePath path = Path({0, 1, 2}, NodePath::MovingMode::TELEPORT);
    glm::quat rotation(1, 0, 0, 0);
    const glm::vec3 b = path.MoveByDistance(0.9f, 1.1f, rotation);
    ExpectNear(b, {1, 0, 0.1f}, 1e-5f, "0.1 past N1 toward N2");
    // From (0.9, 0, 0) to (1, 0, 0.1): half way between +x and +z.
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    ExpectNear(forward, glm::normalize(glm::vec3(0.1f, 0, 0.1f)), 1e-4f, "look");
    EXPECT_FLOAT_EQ(path.GetNodeDistance(N(2)), 2.0f);
}

TEST_F(NodePathTest, AnAgentTravelsForeverAndTurnsTowardItsWaySmoothly)
{
    json scene = GraphScene({{0, 0, 0}, {3, 0, 0}, {3, 0, 3}}, {{"N0", "N1"}, {"N1", "N2"}, {"N2", "N0"}});
    scene["objects"].push_back({{"name", "Agent"},
                                {"components",
                                 {{{"type", "NodeAgent"},
                                   {"m_NodePath", {{"m_Path", {"N0", "N1", "N2"}}, {"m_MovingMode", "LOOP"}}},
                                   {"m_Speed", 6.0f},
                                   {"m_RotLerpFactor", 6.0f}}}}});
    Load(scene);
    auto& agent = *m_Scene->Get().Find("Agent")->GetComponent<Quorvex::NodeAgent>();
    engine::Transform& transform = agent.GetTransform();
    // The first frame lasts no time: the agent faces along the chain from its start.
    m_Scene->RunFrames(1);
    ExpectNear(transform.GetPosition(), {0, 0, 0}, 1e-5f, "at rest");
    ExpectNear(transform.Forward(), {1, 0, 0}, 1e-5f, "first look");
    m_Scene->RunFrames(1);
    ExpectNear(transform.GetPosition(), {0.1f, 0, 0}, 1e-5f, "first step");
    ExpectNear(transform.Forward(), {1, 0, 0}, 1e-5f, "first step's look");
    // Past the corner at N1 (30 frames) it turns a share of the way each frame.
    m_Scene->RunFrames(31);
    const glm::vec3 turning = transform.Forward();
    EXPECT_GT(turning.x, 0.5f);
    EXPECT_GT(turning.z, 0.05f);
    m_Scene->RunFrames(20);
    EXPECT_GT(transform.Forward().z, 0.95f);
    // Distances grow without wrapping; positions repeat with each lap of 6 + 3 * sqrt(2).
    const float lap = agent.m_NodePath.GetLength();
    EXPECT_NEAR(lap, 6.0f + 3.0f * std::sqrt(2.0f), 1e-4f);
    m_Scene->RunFrames(600);
    EXPECT_GT(agent.m_Distance, 5.0f * lap);
    ExpectNear(transform.GetPosition(), agent.m_NodePath.GetPosByDistance(agent.m_Distance), 1e-5f, "on the path");

    // A node path in a file names at least two nodes.
    engine_test::TestScene bad(
        json{{"objects",
              {{{"name", "A"}, {"components", {{{"type", "NodeAgent"}, {"m_NodePath", {{"m_Path", {"A"}}}}}}}}}}});
    EXPECT_FALSE(bad.Loaded());
    EXPECT_NE(bad.Error().find("two nodes"), std::string::npos) << bad.Error();
}
