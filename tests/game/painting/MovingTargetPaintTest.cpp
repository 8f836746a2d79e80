#include "PaintTestKit.h"

#include "engine/core/Random.h"
#include "engine/core/Ray.h"
#include "engine/curves/CurvePathComponent.h"
#include "engine/render/ProceduralMesh.h"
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

namespace
{
struct Pose
{
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
};

void Place(engine::Transform& _Transform, const Pose& _Pose)
{
    _Transform.SetPosition(_Pose.position);
    _Transform.SetEulerAngles(_Pose.euler);
    _Transform.SetLocalScale(_Pose.scale);
}
} // namespace

// A target that moved (turned, was scaled) after its first batch takes the same splats as a still
// target standing where it now is, whose mesh already has the shape the scale gives: the splats
// land where they hit and fade on its turned faces as on the still one's. A sphere, so every
// direction of surface takes part in the fading.
TEST_F(MovingTargetPaintTest, AMovedTargetTakesSplatsAsAStillOneInItsPlace)
{
    struct Case
    {
        const char* name;
        Pose start;
        Pose end;
    };
    const Case cases[] = {
        {"moved and turned", {}, {{3.0f, 1.0f, -2.0f}, {20.0f, 130.0f, -35.0f}}},
        {"scaled evenly and turned", {}, {{0.0f, -1.0f, 1.0f}, {0.0f, 60.0f, 15.0f}, glm::vec3(1.5f)}},
        // Stretched unevenly from the start: its normals are not those of its mesh.
        {"stretched, then moved and turned",
         {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.6f}},
         {{1.0f, 0.0f, 2.0f}, {0.0f, 70.0f, 25.0f}, {2.0f, 1.0f, 0.6f}}},
        {"stretched after it was painted", {}, {{0.0f, 0.0f, 1.0f}, {0.0f, 40.0f, 0.0f}, {2.0f, 1.0f, 0.6f}}},
    };
    // Hits from several sides, in the sphere's own space (point on its surface = normal * radius).
    const glm::vec3 directions[] = {
        {0, 1, 0}, {1, 0.3f, 0}, {-0.5f, 0.2f, 0.8f}, {0.2f, -1, -0.4f}, {-1, -0.2f, -0.6f}};
    constexpr float c_Radius = 1.2f;
    const std::shared_ptr<engine::Mesh> sphere = engine::ProceduralMesh::Sphere(c_Radius, 8);
    Velvik::Brush brush;
    brush.splatTexture = m_Atlas;
    brush.splatScale = 1.4f;
    brush.splatRandomRotation = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_Scene->Reload({{"objects", nlohmann::json::array()}})) << m_Scene->Error();
        // The still one's mesh: the sphere with the end scale in its vertices and normals.
        auto shaped = std::make_shared<engine::Mesh>();
        shaped->SetUV2(sphere->GetUV2());
        shaped->SetTriangles(sphere->GetTriangles(0));
        std::vector<glm::vec3> vertices = sphere->GetVertices();
        std::vector<glm::vec3> normals = sphere->GetNormals();
        for (glm::vec3& vertex : vertices)
            vertex *= c.end.scale;
        for (glm::vec3& normal : normals)
            normal = glm::normalize(normal / c.end.scale);
        shaped->SetVertices(std::move(vertices));
        shaped->SetNormals(std::move(normals));

        TargetSpec spec;
        spec.mesh = sphere;
        PaintTarget& moved = MakeTarget(Scene(), "Moved", spec);
        spec.mesh = shaped;
        PaintTarget& still = MakeTarget(Scene(), "Still", spec);
        Place(moved.GetTransform(), c.start);
        Place(still.GetTransform(), {c.end.position, c.end.euler});
        RunFrames(1);
        // A first batch before it moves.
        PaintTarget::PaintObject(&moved, moved.GetTransform().GetPosition() + glm::vec3(0, 5, 0), {0, 1, 0}, brush);
        RunFrames(1);
        moved.ClearPaint();
        Place(moved.GetTransform(), c.end);
        RunFrames(1);

        const glm::mat4& toWorld = moved.GetTransform().GetLocalToWorldMatrix();
        const glm::mat3 toWorldNormal = glm::transpose(glm::inverse(glm::mat3(toWorld)));
        for (PaintTarget* target : {&moved, &still})
            for (size_t i = 0; i < std::size(directions); ++i)
            {
                const glm::vec3 local = glm::normalize(directions[i]);
                engine::Random::InitState(static_cast<uint32_t>(i + 1));
                PaintTarget::PaintObject(target, glm::vec3(toWorld * glm::vec4(local * c_Radius, 1.0f)),
                                         glm::normalize(toWorldNormal * local), brush);
            }
        RunFrames(1);
        const std::vector<glm::u8vec4> movedPaint = Texels(Visible(moved));
        const std::vector<glm::u8vec4> stillPaint = Texels(Visible(still));
        ASSERT_EQ(movedPaint.size(), stillPaint.size());
        int painted = 0;
        int differ = 0;
        for (size_t i = 0; i < stillPaint.size(); ++i)
        {
            painted += stillPaint[i].r > 127;
            differ += (stillPaint[i].r > 127) != (movedPaint[i].r > 127);
        }
        ASSERT_GT(painted, 1500);
        // Positions and normals held in other spaces round differently: a few texels at the
        // edges may fall the other way.
        EXPECT_LE(differ, painted / 200) << painted << " painted";
    }
}
