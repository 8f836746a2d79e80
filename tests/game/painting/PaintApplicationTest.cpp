/*
 * Checks how a brush and a hit become a splat record, and how paint is read back under a ray or
 * the pointer. Most tests paint and then inspect the target's waiting m_Splats before another
 * frame runs, turning the stored matrix back into a world-space volume to compare centre, axes and
 * size. The pick tests instead run a frame after painting, because a ray reads the drawn texture
 * and not the waiting records. Random draws are checked by reseeding the shared generator, so the
 * number and order of draws are part of what is tested.
 */
#include "PaintTestKit.h"

#include "engine/core/Layers.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_access.hpp>

using namespace paint_test;
using Velvik::Brush;
using Velvik::PaintTarget;

namespace
{
// Compares by the distance between the points, so one tolerance of 1e-4 units covers all three
// components together, and a failure prints both vectors.
void ExpectNear(const glm::vec3& _A, const glm::vec3& _B, const std::string& _What)
{
    EXPECT_NEAR(glm::distance(_A, _B), 0.0f, 1e-4f) << _What << ": (" << _A.x << ", " << _A.y << ", " << _A.z
                                                    << ") vs (" << _B.x << ", " << _B.y << ", " << _B.z << ")";
}

// The splat volume's axes and size in the world, from a paint's world-to-local matrix.
struct Volume
{
    // The axes keep their length: a splat of scale 2 gives axes 2 long, so a test that cares about
    // direction alone has to normalize them first.
    glm::vec3 center, x, y, z;
};
Volume VolumeOf(const Velvik::Paint& _Paint)
{
    // paintMatrix takes world points into the splat's space, so its inverse holds the placement:
    // column 3 is the centre and columns 0 to 2 are the local axes in world units.
    const glm::mat4 toWorld = glm::inverse(_Paint.paintMatrix);
    return {glm::vec3(toWorld[3]), glm::vec3(toWorld[0]), glm::vec3(toWorld[1]), glm::vec3(toWorld[2])};
}

class PaintApplicationTest : public PaintFixture
{
protected:
    // A 10 x 10 square with a mesh collider (so picks find texture coordinates), at _Position.
    PaintTarget& MakeSquare(const std::string& _Name, const glm::vec3& _Position = glm::vec3(0.0f),
                            const glm::vec3& _Euler = glm::vec3(0.0f))
    {
        // Only a mesh collider is asked for, with no box size, because a hit on a box gives a pick
        // no texture coordinates to read at.
        TargetSpec spec;
        spec.mesh = Square(10.0f);
        spec.meshCollider = true;
        spec.position = _Position;
        PaintTarget& target = MakeTarget(Scene(), _Name, spec);
        target.GetTransform().SetEulerAngles(_Euler);
        return target;
    }
};

TEST_F(PaintApplicationTest, TheVolumeSitsOnTheHitWithLocalYAlongTheNormal)
{
    PaintTarget& target = MakeSquare("Square");
    RunFrames(1);
    struct Case
    {
        glm::vec3 normal;
        glm::vec3 localY;
        glm::vec3 localZ;
    };
    // Straight up or down keeps the identity; otherwise local z is normal x up.
    const Case cases[] = {{{0, 1, 0}, {0, 1, 0}, {0, 0, 1}},
                          {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}},
                          {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, -1}, {0, 0, -1}, {1, 0, 0}}};
    Brush brush;
    // With no random turn the axes follow from the normal alone and can be compared exactly.
    brush.splatRandomRotation = 0.0f;
    brush.splatScale = 2.0f;
    for (const Case& c : cases)
    {
        // No frame runs inside the loop, so earlier records would still be waiting; emptying the
        // list makes front() the splat of this case.
        target.m_Splats.clear();
        PaintTarget::PaintObject(&target, {1, 2, 3}, c.normal, brush);
        ASSERT_EQ(target.m_Splats.size(), 1u);
        const Volume v = VolumeOf(target.m_Splats.front());
        ExpectNear(v.center, {1, 2, 3}, "centre");
        // The expected axis is scaled by splatScale. For the normal (0, -1, 0) it still points up,
        // since a straight-down hit is not flipped over.
        ExpectNear(v.y, c.localY * 2.0f, "local y");
        ExpectNear(v.z, c.localZ * 2.0f, "local z");
    }

    // A fixed turn about the normal keeps the normal and the centre.
    brush.splatRotation = 90.0f;
    target.m_Splats.clear();
    PaintTarget::PaintObject(&target, {1, 2, 3}, {1, 0, 0}, brush);
    const Volume turned = VolumeOf(target.m_Splats.front());
    ExpectNear(turned.center, {1, 2, 3}, "turned centre");
    ExpectNear(turned.y, {2, 0, 0}, "turned local y");
    // A quarter turn must take local z off its unturned direction (0, 0, 1). A zero dot product
    // accepts a turn either way round, so the sign of the rotation is not pinned here.
    EXPECT_NEAR(glm::dot(turned.z, glm::vec3(0, 0, 1)), 0.0f, 1e-4f);
}

TEST_F(PaintApplicationTest, SizeTurnAndCellAreDrawnInOrderFromTheBrush)
{
    PaintTarget& target = MakeSquare("Square");
    RunFrames(1);
    Brush brush;
    brush.splatTexture = m_Atlas;
    brush.splatsX = brush.splatsY = 4;
    brush.splatScale = 3.0f;
    // Equal limits pin the random factor at 2, so the size is 3 * 2 = 6 on all three axes whatever
    // the generator gives. Turn and cell stay random, which is why only lengths are compared.
    brush.splatRandomScaleMin = brush.splatRandomScaleMax = 2.0f;
    brush.splatChannel = 1;
    PaintTarget::PaintObject(&target, {0, 0, 0}, {0, 1, 0}, brush);
    const Volume fixed = VolumeOf(target.m_Splats.back());
    EXPECT_NEAR(glm::length(fixed.x), 6.0f, 1e-4f);
    EXPECT_NEAR(glm::length(fixed.y), 6.0f, 1e-4f);
    EXPECT_NEAR(glm::length(fixed.z), 6.0f, 1e-4f);
    EXPECT_EQ(target.m_Splats.back().channelMask, glm::vec4(0, 1, 0, 0));
    EXPECT_EQ(target.m_Splats.back().brush.splatTexture, m_Atlas);

    // The draws come in the order scale factor, turn, cell.
    brush.splatRandomScaleMin = 1.0f;
    brush.splatRandomScaleMax = 3.0f;
    // Rehearses the draws PaintObject is expected to make, then reseeds so that it meets the same
    // numbers. The turn is drawn and thrown away, but leaving it out would shift the cell to the
    // wrong number in the sequence.
    engine::Random::InitState(11);
    const float scale = engine::Random::Range(1.0f, 3.0f);
    engine::Random::Range(-180.0f, 180.0f);
    const int cell = engine::Random::Range(0, 16);
    engine::Random::InitState(11);
    PaintTarget::PaintObject(&target, {0, 0, 0}, {0, 1, 0}, brush);
    const Velvik::Paint& paint = target.m_Splats.back();
    EXPECT_NEAR(glm::length(VolumeOf(paint).x), 3.0f * scale, 1e-4f);
    // Scale first, then offset, in texture space: on a 4 x 4 grid, cell 6 is column 6 % 4 = 2 and
    // row 6 / 4 = 1, giving the offset (0.5, 0.25).
    EXPECT_EQ(paint.scaleBias,
              glm::vec4(0.25f, 0.25f, static_cast<float>(cell % 4) * 0.25f, static_cast<float>(cell / 4) * 0.25f));
    // The drawn cell is not kept in the caller's brush, so the next splat with it draws again.
    EXPECT_EQ(brush.splatIndex, -1);

    // Two splats before a draw: two records, one place in the refresh queue.
    EXPECT_EQ(target.m_Splats.size(), 2u);
    EXPECT_EQ(QueuedTargets(), 1u);
    // Painting a valid target makes this helper object in the scene; the test of rejected targets
    // checks that it is absent there.
    ASSERT_NE(Scene().Find("splatObject"), nullptr);
}

TEST_F(PaintApplicationTest, MissingOrInvalidTargetsChangeNothingAndDrawNoNumbers)
{
    TargetSpec spec;
    spec.mesh = Square(10.0f);
    // This shader is what makes the target invalid for painting; its mesh is an ordinary square.
    spec.shaders = {"Hidden/Blit"};
    PaintTarget& invalid = MakeTarget(Scene(), "Invalid", spec);
    RunFrames(1);
    Brush brush;
    brush.splatRandomScaleMax = 4.0f;
    engine::Random::InitState(3);
    // The first number after the seed. Meeting it again after the three rejected calls proves that
    // none of them took a draw, so a rejected splat cannot shift the random sequence of later
    // ones.
    const float first = engine::Random::Value();
    engine::Random::InitState(3);
    PaintTarget::PaintObject(nullptr, {0, 0, 0}, {0, 1, 0}, brush);
    PaintTarget::PaintObject(&invalid, {0, 0, 0}, {0, 1, 0}, brush);
    PaintTarget::PaintObject(engine::Ref<PaintTarget>(), {0, 0, 0}, {0, 1, 0}, brush);
    EXPECT_EQ(engine::Random::Value(), first);
    EXPECT_TRUE(invalid.m_Splats.empty());
    EXPECT_EQ(QueuedTargets(), 0u);
    EXPECT_EQ(Scene().Find("splatObject"), nullptr);
}

TEST_F(PaintApplicationTest, BrushTilesAndMasks)
{
    struct TileCase
    {
        int index;
        glm::vec4 tile;
        int indexAfter;
    };
    // On this grid index 5 is column 1, row 1. Index 16 is one past the last cell: it wraps to 16
    // % 16 = 0, and the wrapped value is written back to the brush.
    const TileCase tiles[] = {{0, {0.25f, 0.25f, 0.0f, 0.0f}, 0},
                              {5, {0.25f, 0.25f, 0.25f, 0.25f}, 5},
                              {15, {0.25f, 0.25f, 0.75f, 0.75f}, 15},
                              {16, {0.25f, 0.25f, 0.0f, 0.0f}, 0}};
    for (const TileCase& c : tiles)
    {
        Brush brush;
        brush.splatsX = brush.splatsY = 4;
        brush.splatIndex = c.index;
        EXPECT_EQ(brush.getTile(), c.tile) << "index " << c.index;
        EXPECT_EQ(brush.splatIndex, c.indexAfter);
    }
    // A 2 x 3 grid: cell 3 is column 1 of row 1.
    Brush wide;
    // Unequal sides tell the two counts apart: 3 % 2 = 1 and 3 / 2 = 1 give the offset (1/2, 1/3),
    // while dividing by splatsY would give column 0.
    wide.splatsX = 2;
    wide.splatsY = 3;
    wide.splatIndex = 3;
    EXPECT_EQ(wide.getTile(), glm::vec4(0.5f, 1.0f / 3.0f, 0.5f, 1.0f / 3.0f));
    // -1 draws a cell of the grid and stays -1.
    Brush random;
    random.splatsX = random.splatsY = 4;
    for (int i = 0; i < 50; ++i)
    {
        // The generator is not seeded here, so the check must hold for whatever cell comes up:
        // 0.75 is where the last column and row of four begin.
        const glm::vec4 tile = random.getTile();
        EXPECT_TRUE(tile.z >= 0.0f && tile.z <= 0.75f && tile.w >= 0.0f && tile.w <= 0.75f);
    }
    EXPECT_EQ(random.splatIndex, -1);

    const glm::vec4 masks[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // Runs in step with masks. Channels outside 0 to 3 give an all-zero mask instead of being
    // clamped to a real channel.
    const int channels[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i)
    {
        Brush brush;
        brush.splatChannel = channels[i];
        EXPECT_EQ(brush.getMask(), masks[i]) << "channel " << channels[i];
    }
}

TEST_F(PaintApplicationTest, PaintLinePaintsWhatTheRayMeetsBeyondItsEnd)
{
    // A wall facing the origin at z = 5, and two right behind it, one on the layer rays skip.
    PaintTarget& wall = MakeSquare("Wall", {0, 0, 5}, {-90, 0, 0});
    PaintTarget& behind = MakeSquare("Behind", {0, 0, 6}, {-90, 0, 0});
    PaintTarget& hidden = MakeSquare("Hidden", {0, 0, 5.5f}, {-90, 0, 0});
    // The square lies between the other two, half a unit behind the hit, so its layer is the only
    // thing that sets it apart.
    hidden.GetGameObject().SetLayer(engine::Layers::c_IgnoreRaycast);
    PaintTarget& aside = MakeSquare("Aside", {30, 0, 5}, {-90, 0, 0});
    RunFrames(1);
    Brush brush;
    brush.splatScale = 2.0f;
    // The end point gives only a direction: the segment stops at z = 1, yet the wall at z = 5 is
    // painted.
    PaintTarget::PaintLine({0, 0, 0}, {0, 0, 1}, brush);
    ASSERT_EQ(wall.m_Splats.size(), 1u);
    ExpectNear(VolumeOf(wall.m_Splats.front()).center, {0, 0, 5}, "splat on the wall");
    // Within the sweep's radius behind the hit: painted too, centred on the same point.
    ASSERT_EQ(behind.m_Splats.size(), 1u);
    ExpectNear(VolumeOf(behind.m_Splats.front()).center, {0, 0, 5}, "splat behind");
    // The sweep around the hit looks on every layer.
    ASSERT_EQ(hidden.m_Splats.size(), 1u);
    ExpectNear(VolumeOf(hidden.m_Splats.front()).center, {0, 0, 5}, "splat on the Ignore Raycast layer");
    // This square spans x from 25 to 35, far from the hit at x = 0.
    EXPECT_TRUE(aside.m_Splats.empty());

    // A ray that meets nothing paints nothing.
    PaintTarget::PaintRay(engine::Ray{{0, 0, 0}, {0, 0, -1}}, brush);
    EXPECT_EQ(wall.m_Splats.size(), 1u);
}

TEST_F(PaintApplicationTest, ASlantedRayOrientsTheVolumeAlongTheSurfaceNotTheRay)
{
    // A floor, and a wall standing on it within the sweep's radius of the hit.
    PaintTarget& floor = MakeSquare("Floor");
    PaintTarget& wall = MakeSquare("Wall", {0, 0, 1}, {-90, 0, 0});
    RunFrames(1);
    Brush brush;
    brush.splatScale = 2.0f;
    // Falls 4 while advancing 4, so it meets the floor at the origin before it could reach the
    // wall at z = 1.
    PaintTarget::PaintRay(engine::Ray{{0, 4, -4}, glm::normalize(glm::vec3(0, -1, 1))}, brush);
    ASSERT_EQ(floor.m_Splats.size(), 1u);
    const Volume onFloor = VolumeOf(floor.m_Splats.front());
    ExpectNear(onFloor.center, {0, 0, 0}, "splat on the floor");
    ExpectNear(glm::normalize(onFloor.y), {0, 1, 0}, "floor volume's local y");
    ASSERT_EQ(wall.m_Splats.size(), 1u);
    // The neighbour takes the normal of the surface that was hit, not its own: the wall's volume
    // stands upright like the floor's.
    ExpectNear(glm::normalize(VolumeOf(wall.m_Splats.front()).y), {0, 1, 0}, "neighbour's volume's local y");
}

TEST_F(PaintApplicationTest, PicksReadTheColourAndChannelUnderARay)
{
    PaintTarget& target = MakeSquare("Floor");
    RunFrames(1);
    // A splat of size 4 at x = -2.5 covers x from -4.5 to -0.5 and its twin 0.5 to 4.5, so they do
    // not overlap. Both reach z = 2 at most, which leaves the ray at z = 4.5 on bare surface.
    target.PaintSplat(MakePaint({-2.5f, 0, 0}, 4.0f, 0, m_Atlas));
    target.PaintSplat(MakePaint({2.5f, 0, 0}, 4.0f, 1, m_Atlas));
    RunFrames(1);
    const engine::Ray left{{-2.5f, 5, 0}, {0, -1, 0}};
    const engine::Ray right{{2.5f, 5, 0}, {0, -1, 0}};
    const engine::Ray bare{{0, 5, 4.5f}, {0, -1, 0}};
    const engine::Ray miss{{50, 5, 0}, {0, -1, 0}};
    const engine::Material& material = *target.paintRenderer->GetMaterial();
    // Channels count from 0 but the material's colours from 1, so channel 0 shows _SplatColor1.
    EXPECT_EQ(PaintTarget::RayColor(left), material.GetColor("_SplatColor1"));
    EXPECT_EQ(PaintTarget::RayColor(right), material.GetColor("_SplatColor2"));
    EXPECT_EQ(PaintTarget::RayChannel(left), 0);
    EXPECT_EQ(PaintTarget::RayChannel(right), 1);
    EXPECT_EQ(PaintTarget::RayChannel(bare), -1);
    EXPECT_EQ(PaintTarget::RayColor(bare), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(PaintTarget::RayChannel(miss), -1);
    // The picks above refreshed the copy they read from, which clears the mark until new paint is
    // drawn.
    EXPECT_FALSE(target.bPickDirty);

    // New paint marks the copy out of date; the next pick reads it again.
    target.PaintSplat(MakePaint({0, 0, 4.5f}, 1.0f, 3, m_Atlas));
    RunFrames(1);
    EXPECT_TRUE(target.bPickDirty);
    EXPECT_EQ(PaintTarget::RayChannel(bare), 3);

    // A texel at 0.6 in both r and g: the later channel wins. At or below one half: nothing.
    struct Case
    {
        glm::u8vec4 texel;
        int channel;
        const char* color;
    };
    // As fractions of 255, 153 is 0.6, 128 is about 0.502 and 127 about 0.498, so the last two sit
    // on either side of one half.
    const Case cases[] = {{{153, 153, 0, 0}, 1, "_SplatColor2"},
                          {{128, 0, 0, 0}, 0, "_SplatColor1"},
                          {{127, 127, 127, 127}, -1, nullptr}};
    for (const Case& c : cases)
    {
        engine::Texture2D source(128, 128, false);
        source.Fill(glm::vec4(c.texel) / 255.0f);
        source.Apply(false);
        engine::Graphics::Blit(&source, target.splatTex.get());
        // The blit bypasses the normal splat drawing, so the test itself makes splatTex the
        // material's current paint and marks the copy out of date; otherwise the pick could answer
        // from the previous case.
        target.paintRenderer->GetMaterial()->SetTexture("_SplatTex", target.splatTex);
        target.bPickDirty = true;
        EXPECT_EQ(PaintTarget::RayChannel(left), c.channel);
        EXPECT_EQ(PaintTarget::RayColor(left), c.color ? material.GetColor(c.color) : glm::vec4(0, 0, 0, 1));
    }
}

TEST_F(PaintApplicationTest, PicksNeedAMeshCollider)
{
    TargetSpec spec;
    spec.mesh = Square(10.0f);
    spec.boxSize = {10.0f, 0.2f, 10.0f};
    PaintTarget& target = MakeTarget(Scene(), "Boxed", spec);
    RunFrames(1);
    // Twice the size of the square, so the ray's point is certainly painted and a result of -1
    // comes from the collider, not from bare surface.
    target.PaintSplat(MakePaint(glm::vec3(0.0f), 20.0f, 0, m_Atlas));
    RunFrames(1);
    const engine::Ray down{{0, 5, 0}, {0, -1, 0}};
    EXPECT_EQ(PaintTarget::RayChannel(down), -1);
    EXPECT_EQ(PaintTarget::RayColor(down), glm::vec4(0, 0, 0, 1));
    // The pick gives up before it makes its copy of the texture.
    EXPECT_FALSE(target.splatTexPick);
}

TEST_F(PaintApplicationTest, CursorOperationsUseTheMainCameraAndThePointer)
{
    PaintTarget& target = MakeSquare("Floor");
    RunFrames(1);
    Brush brush;
    {
        engine::LogCapture log;
        PaintTarget::PaintCursor(brush);
        EXPECT_EQ(PaintTarget::CursorChannel(), -1);
        EXPECT_EQ(PaintTarget::CursorColor(), glm::vec4(0, 0, 0, 1));
        // One message for each of the three cursor calls. They are logged at INFO level although
        // the text begins with "Warning:", so counting warnings would find none.
        EXPECT_EQ(log.Count(engine::LogLevel::INFO), 3);
        EXPECT_TRUE(log.Contains("Warning: No Main Camera tagged"));
        EXPECT_TRUE(target.m_Splats.empty());
    }

    engine::Screen::SetSize(200, 100);
    engine::GameObject& eye = Scene().CreateObject("Eye");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0, 10, 0});
    eye.GetTransform().SetEulerAngles({90, 0, 0});
    eye.AddComponent<engine::Camera>();
    engine::Input::Reset();
    // The middle of a 200 x 100 screen, seen by a camera 10 units up looking straight down, so the
    // pointer's ray lands on the origin.
    engine::Input::InjectPointerMove({100, 50});
    RunFrames(1);
    PaintTarget::PaintCursor(brush);
    ASSERT_EQ(target.m_Splats.size(), 1u);
    ExpectNear(VolumeOf(target.m_Splats.front()).center, {0, 0, 0}, "splat under the pointer");
    // The splat must be drawn before the pointer can read its channel back.
    RunFrames(1);
    EXPECT_EQ(PaintTarget::CursorChannel(), 0);
    // Input state is static, so the injected pointer would otherwise carry over into later tests.
    engine::Input::Reset();
}
} // namespace
