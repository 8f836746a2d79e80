#include "PaintTestKit.h"

#include "engine/render/ProceduralMesh.h"

#include <glm/geometric.hpp>

#include <functional>

using namespace paint_test;
using Velvik::Brush;
using Velvik::PaintTarget;

namespace
{
constexpr float c_SplatSize = 2.2f; // a bullet-sized splat
constexpr float c_Flat = 0.01f;     // how far a texel may lie off its face's plane

// A bullet-sized splat, unturned, painted with the one-texel white atlas, so that its
// square shows exactly where it reaches at full strength.
Brush SolidBrush(const std::shared_ptr<engine::Texture2D>& _Atlas)
{
    Brush brush;
    brush.splatTexture = _Atlas;
    brush.splatScale = c_SplatSize;
    brush.splatRandomRotation = 0.0f;
    return brush;
}

// Texels of every given target whose surface point, where the target is now, passes a test, and
// how many of them hold paint of channel 0.
struct Share
{
    int texels = 0;
    int painted = 0;
    float Fraction() const { return texels ? static_cast<float>(painted) / static_cast<float>(texels) : 0.0f; }
};

using Where = std::function<bool(const glm::vec3&)>;

Share Measure(const std::vector<PaintTarget*>& _Targets, const Where& _Where, float _MinAlpha = 0.75f)
{
    Share share;
    for (const PaintTarget* target : _Targets)
    {
        const std::vector<glm::vec4> local = target->worldPosTex->ReadTexels();
        const std::vector<glm::u8vec4> paint = Texels(Visible(*target));
        const glm::mat4& toWorld = target->GetTransform().GetLocalToWorldMatrix();
        for (size_t i = 0; i < local.size(); ++i)
        {
            if (local[i].a < _MinAlpha || !_Where(glm::vec3(toWorld * glm::vec4(glm::vec3(local[i]), 1.0f))))
                continue;
            ++share.texels;
            share.painted += paint[i].r > 127;
        }
    }
    return share;
}

class PaintFalloffTest : public PaintFixture
{
protected:
    PaintTarget& Make(const std::string& _Name, std::shared_ptr<const engine::Mesh> _Mesh,
                      const glm::vec3& _Position = glm::vec3(0.0f), const glm::vec3& _Euler = glm::vec3(0.0f),
                      const glm::vec3& _BoxSize = glm::vec3(0.0f))
    {
        TargetSpec spec;
        spec.mesh = std::move(_Mesh);
        spec.position = _Position;
        spec.boxSize = _BoxSize;
        PaintTarget& target = MakeTarget(Scene(), _Name, spec);
        target.GetTransform().SetEulerAngles(_Euler);
        return target;
    }
};

// A splat painted with the normal of the face it hits fills that face within its square, while
// faces at right angles to it inside the volume's old reach (a cube of its size about the hit)
// keep at most a thin fringe. Each case is one of the places where play showed filled rectangles
// and straight bands.
TEST_F(PaintFalloffTest, FacesAtRightAnglesToASplatTakeAtMostAThinFringe)
{
    struct Case
    {
        const char* name;
        std::function<std::vector<PaintTarget*>()> build;
        glm::vec3 hit;
        glm::vec3 normal;
        Where hitFace;
        Where rightAngled;
    };
    auto near = [](float _A, float _B) { return std::abs(_A - _B) < c_Flat; };
    auto inRange = [](float _V, float _Lo, float _Hi) { return _V > _Lo && _V < _Hi; };
    const Case cases[] = {
        {"box edge",
         [&] {
             return std::vector<PaintTarget*>{&Make("Box", engine::ProceduralMesh::Box({2, 2, 2}), {0, 1, 0})};
         },
         {0.7f, 2.0f, 0.0f},
         {0, 1, 0},
         [&](const glm::vec3& _P)
         { return near(_P.y, 2.0f) && _P.x < 1.0f - c_Flat && std::abs(_P.z) < 1.0f - c_Flat; },
         [&](const glm::vec3& _P) { return near(_P.x, 1.0f) || near(_P.z, 1.0f) || near(_P.z, -1.0f); }},
        // Painted from below: the volume keeps world up, the splat the normal it was given.
        {"underside of a box",
         [&] {
             return std::vector<PaintTarget*>{&Make("Box", engine::ProceduralMesh::Box({2, 2, 2}), {0, 1, 0})};
         },
         {0.4f, 0.0f, 0.0f},
         {0, -1, 0},
         [&](const glm::vec3& _P)
         { return near(_P.y, 0.0f) && std::abs(_P.x) < 1.0f - c_Flat && std::abs(_P.z) < 1.0f - c_Flat; },
         [&](const glm::vec3& _P) { return near(_P.x, 1.0f) || near(_P.z, 1.0f) || near(_P.z, -1.0f); }},
        // Four steps of 0.5 by 1: the tread at y = 0 runs from z = -1 to 0, its riser at z = -1
        // below it, the next riser at z = 0 above it.
        {"stair riser",
         [&] {
             return std::vector<PaintTarget*>{&Make("Stairs", engine::ProceduralMesh::Stairs({6, 2, 4}, 4))};
         },
         {0.0f, 0.0f, -0.5f},
         {0, 1, 0},
         [&](const glm::vec3& _P) { return near(_P.y, 0.0f) && inRange(_P.z, -1.0f + c_Flat, -c_Flat); },
         [&](const glm::vec3& _P) {
             return (near(_P.z, -1.0f) && inRange(_P.y, -0.5f, 0.0f)) ||
                    (near(_P.z, 0.0f) && inRange(_P.y, 0.0f, 0.5f));
         }},
        {"wall beside a floor hit",
         [&]
         {
             return std::vector<PaintTarget*>{&Make("Floor", Square(10.0f)),
                                              &Make("Wall", Square(10.0f), {0, 0, 0.6f}, {-90, 0, 0})};
         },
         {0.0f, 0.0f, 0.0f},
         {0, 1, 0},
         [&](const glm::vec3& _P) { return near(_P.y, 0.0f) && _P.z < 0.6f - c_Flat; },
         [&](const glm::vec3& _P) { return near(_P.z, 0.6f) && _P.y > 0.0f; }},
    };
    const Brush brush = SolidBrush(m_Atlas);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_Scene->Reload({{"objects", nlohmann::json::array()}})) << m_Scene->Error();
        const std::vector<PaintTarget*> targets = c.build();
        RunFrames(1);
        for (PaintTarget* target : targets)
        {
            Brush copy = brush;
            PaintTarget::PaintObject(target, c.hit, c.normal, copy);
        }
        RunFrames(1);

        // Within the cube the old volume filled, a little inside its square.
        const float reach = c_SplatSize * 0.5f;
        auto inCube = [&](const glm::vec3& _P, float _Margin)
        {
            const glm::vec3 d = glm::abs(_P - c.hit);
            return d.x < reach - _Margin && d.y < reach - _Margin && d.z < reach - _Margin;
        };
        const Share hit = Measure(targets, [&](const glm::vec3& _P) { return c.hitFace(_P) && inCube(_P, 0.1f); });
        const Share fringe =
            Measure(targets, [&](const glm::vec3& _P) { return c.rightAngled(_P) && inCube(_P, 0.0f); });
        ASSERT_GT(hit.texels, 100);
        ASSERT_GT(fringe.texels, 50);
        EXPECT_GE(hit.Fraction(), 0.99f) << hit.painted << " of " << hit.texels;
        EXPECT_LE(fringe.Fraction(), 0.05f) << fringe.painted << " of " << fringe.texels;
    }
}

// Where two charts of a round mesh's layout meet, a splat paints both sides alike, the texels
// the bake extends past the chart borders included (the surface shader filters across them), so
// no seam shows; at several texture sizes.
TEST_F(PaintFalloffTest, SplatsCrossChartBordersOfRoundMeshesWithoutASeam)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<engine::Mesh> mesh;
        glm::vec3 box; // picks the texture size
        int size;
        // A point on a chart border of the mesh's layout, and the normal there.
        glm::vec3 seam;
        glm::vec3 normal;
    };
    const glm::vec3 corner = glm::normalize(glm::vec3(1.0f));
    const Case cases[] = {
        // Six charts, one per face of a cube: three meet at each of its corners.
        {"sphere", engine::ProceduralMesh::Sphere(1.2f, 8), {2.4f, 2.4f, 2.4f}, 64, corner * 1.2f, corner},
        // The side unrolls from angle 0, which faces +z.
        {"cylinder",
         engine::ProceduralMesh::Cylinder(0.8f, 5.2f, 20),
         {1.6f, 5.2f, 1.6f},
         128,
         {0, 0, 0.8f},
         {0, 0, 1}},
        // The outer half of the tube unrolls from angle 0 too, at its equator.
        {"torus",
         engine::ProceduralMesh::Torus(1.6f, 0.45f, 24, 12),
         {9.0f, 1.0f, 1.0f},
         256,
         {0, 0, 2.05f},
         {0, 0, 1}},
    };
    const Brush brush = SolidBrush(m_Atlas);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const glm::vec3 seam = c.seam;
        const glm::vec3 normal = c.normal;
        ASSERT_TRUE(m_Scene->Reload({{"objects", nlohmann::json::array()}})) << m_Scene->Error();
        PaintTarget& target = Make(c.name, c.mesh, glm::vec3(0.0f), glm::vec3(0.0f), c.box);
        RunFrames(1);
        ASSERT_EQ(static_cast<int>(target.paintTextureSize), c.size);
        Brush copy = brush;
        PaintTarget::PaintObject(&target, seam, normal, copy);
        RunFrames(1);

        const Share around = Measure(
            {&target}, [&](const glm::vec3& _P) { return glm::distance(_P, seam) < 0.35f; }, 0.25f);
        ASSERT_GT(around.texels, 20);
        EXPECT_EQ(around.painted, around.texels);
    }
}
} // namespace

namespace
{
// A target that turns between a hit and the batch that draws it takes the splat as it was hit:
// the normal the splat fades by turns with the target.
TEST_F(PaintFalloffTest, ASplatQueuedBeforeItsTargetTurnsTurnsWithIt)
{
    PaintTarget& target = Make("Square", Square(10.0f));
    RunFrames(1);
    Brush brush = SolidBrush(m_Atlas);
    PaintTarget::PaintObject(&target, {1, 0, 0}, {0, 1, 0}, brush);
    target.GetTransform().SetEulerAngles({0, 0, 90});
    RunFrames(1);
    // The square now stands in the plane x = 0, the hit point turned to (0, 1, 0).
    const Share hit = Measure({&target}, [](const glm::vec3& _P)
                              { return glm::distance(_P, glm::vec3(0, 1, 0)) < c_SplatSize * 0.4f; });
    ASSERT_GT(hit.texels, 100);
    EXPECT_EQ(hit.painted, hit.texels);
}
} // namespace
