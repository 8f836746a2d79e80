#include "PaintTestKit.h"

#include "engine/core/Ray.h"
#include "engine/curves/CurvePathComponent.h"
#include "game/core/FSMManager.h"
#include "game/enemy/IA.h"
#include "game/enemy/Node.h"
#include "game/enemy/NodeAction_FollowPath.h"

using namespace paint_test;
using Velvik::PaintTarget;

namespace
{
class ScoreHost : public engine::Component
{
};

class MovingTargetPaintTest : public PaintFixture
{
protected:
    // A 4 x 4 square carried by a waypoint mover along +x at one unit a frame. The mover is made
    // before the square, so it moves the square between a hit and the batch that draws it.
    PaintTarget& MakeMovingSquare()
    {
        Scene().CreateObject("FSM").AddComponent<game::FSMManager>();
        auto* path = Scene().CreateObject("Path").AddComponent<engine::CurvePathComponent>();
        path->m_Space = engine::PathSpace::WORLD;
        path->m_Points = {{0, 0, 0}, {200, 0, 0}};
        path->Rebuild();
        engine::GameObject& nodeObject = Scene().CreateObject("Node");
        engine::GameObject& actionObject = Scene().CreateObject("Go");
        actionObject.GetTransform().SetParent(&nodeObject.GetTransform());
        auto* action = actionObject.AddComponent<game::NodeAction_FollowPath>();
        action->m_Path = path;
        action->m_TravellingSpeed = 60.0f;
        action->endOfPathInstruction = engine::EndOfPathMode::STOP;
        auto* node = nodeObject.AddComponent<game::Node>();
        node->m_Actions = {action};

        TargetSpec spec;
        spec.mesh = Square(4.0f);
        spec.meshCollider = true;
        PaintTarget& target = MakeTarget(Scene(), "Mover", spec);
        target.m_ColorableSurface = 1.0f;
        target.GetGameObject().AddComponent<game::IA>()->m_FirstNode = node;
        return target;
    }

    // Centre of the painted texels of channel 0 in texture space, and their share.
    static glm::vec3 PaintedCentre(const PaintTarget& _Target)
    {
        const std::vector<glm::u8vec4> texels = Texels(Visible(_Target));
        const int size = Visible(_Target).GetWidth();
        glm::vec2 sum(0.0f);
        int count = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (texels[static_cast<size_t>(y * size + x)].r > 127)
                {
                    sum += glm::vec2(x + 0.5f, y + 0.5f) / static_cast<float>(size);
                    ++count;
                }
        return count ? glm::vec3(sum / static_cast<float>(count), static_cast<float>(count) / (size * size))
                     : glm::vec3(-1.0f);
    }
};
} // namespace

TEST_F(MovingTargetPaintTest, PaintFollowsAMovingTargetAndIsScored)
{
    PaintTarget& target = MakeMovingSquare();
    RunFrames(1);
    Scene().CreateObject("ScoreHost").AddComponent<ScoreHost>()->StartRoutine(PaintTarget::ScoreCoroutine());
    game::FSMManager::Instance()->ChangePhase(game::GamePhase::GAME);
    RunFrames(10);
    engine::Transform& transform = target.GetTransform();
    ASSERT_NEAR(transform.GetPosition().x, 10.0f, 0.05f) << "the square moves";

    // Two hits in the middle, a frame apart: each is drawn a unit further on than it was made.
    for (int hit = 0; hit < 2; ++hit)
    {
        target.PaintSplat(MakePaint(transform.GetPosition(), 1.0f, 0, m_Atlas));
        RunFrames(1);
    }
    const glm::vec3 painted = PaintedCentre(target);
    EXPECT_NEAR(painted.x, 0.5f, 0.03f) << "the splats sit where they hit, not a unit behind";
    EXPECT_NEAR(painted.y, 0.5f, 0.03f);
    EXPECT_NEAR(painted.z, 1.0f / 16.0f, 0.015f);

    // Scored like a still target, and still under a ray at its middle as it travels on.
    RunFrames(30);
    ASSERT_TRUE(SettleCoverage(*m_Scene));
    EXPECT_NEAR(PaintTarget::s_Scores.x, 1.0f / 16.0f, 0.015f);
    const glm::vec3 middle = transform.GetPosition();
    EXPECT_GT(middle.x, 40.0f);
    EXPECT_EQ(PaintTarget::RayChannel({middle + glm::vec3(0, 5, 0), {0, -1, 0}}), 0);
    EXPECT_EQ(PaintTarget::RayChannel({middle + glm::vec3(1.5f, 5, 1.5f), {0, -1, 0}}), -1);
}
