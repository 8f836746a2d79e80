/*
 * Lights a floor with a block above it from straight overhead and compares floor brightness in and
 * out of the shadow, then measures how often and how much of the shadow map is redrawn when the
 * block moves. The fixture renders a scene, keeps a copy of the pixels and looks up floor points
 * in it. A lookup therefore needs a render first, and the scene rendered last must still be alive,
 * as its camera does the projecting. The renderer's counters are running totals, so the tests
 * compare them before and after.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"

#include <gtest/gtest.h>

using namespace engine;
using nlohmann::json;

namespace
{
// Side of the square target in pixels, and also the row length used to index the pixels read back.
constexpr int c_Size = 128;

json Solid(const std::string& _Name, const json& _Mesh, const glm::vec3& _Position, const json& _Collider)
{
    return {{"name", _Name},
            {"transform", {{"position", {_Position.x, _Position.y, _Position.z}}}},
            {"components",
             {{{"type", "MeshFilter"}, {"m_Mesh", _Mesh}},
              {{"type", "MeshRenderer"}, {"m_Materials", {{{"shader", "Standard"}, {"color", "#FFFFFF"}}}}},
              _Collider}}};
}

// A floor under a block hanging in the air, the sun straight overhead, seen from the side and
// above so that the floor under the block is in view.
json HangingBlock(bool _Shadows)
{
    // From 12 up and 12 back, pitched down by 45 degrees, the camera looks at the origin and sees
    // under the block: that line passes height 2.5, the block's underside, at z = -2.5, in front
    // of its edge at -1.5. The block is 3 wide, so its shadow covers -1.5 to 1.5. It is entry 3 of
    // the objects, which one test relies on.
    return {{"objects",
             {{{"name", "Camera"},
               {"transform", {{"position", {0, 12, -12}}, {"rotation", {45, 0, 0}}}},
               {"components", {{{"type", "Camera"}, {"m_ClearFlags", "SKYBOX"}, {"m_FieldOfView", 60}}}}},
              {{"name", "Sun"},
               {"transform", {{"rotation", {90, 0, 0}}}},
               {"components", {{{"type", "Light"}, {"m_Shadows", _Shadows}, {"m_ShadowStrength", 1.0}}}}},
              Solid("Floor", {{"primitive", "plane"}, {"size", {20, 20}}}, {0, 0, 0},
                    {{"type", "BoxCollider"}, {"m_Size", {20, 0.1, 20}}}),
              Solid("Block", {{"primitive", "box"}, {"size", {3, 1, 3}}}, {0, 3, 0},
                    {{"type", "BoxCollider"}, {"m_Size", {3, 1, 3}}})}}};
}

class ShadowTest : public ::testing::Test
{
protected:
    // Replaces the pixels and camera used by lookups, so brightness needed from an earlier scene
    // has to be stored first.
    void Render(const engine_test::TestScene& _Scene)
    {
        Camera& camera = *_Scene.Get().Find("Camera")->GetComponent<Camera>();
        // Made on first use, because the tests create the GL context in their own bodies, after
        // the fixture is constructed.
        if (!m_Target)
            m_Target = std::make_shared<RenderTexture>(c_Size, c_Size, RenderTextureFormat::RGBA8, false, true);
        camera.SetTargetTexture(m_Target);
        // Two frames: the first of a scene starts its components.
        _Scene.RunFrames(2);
        m_Pixels = m_Target->ReadTexels32();
        m_Camera = &camera;
    }
    // Brightness of the floor pixel showing this world point.
    int FloorAt(const glm::vec3& _World) const
    {
        // Dividing by w gives -1 to 1, which is then mapped to 0 to 128. The origin lies on the
        // view axis, so it comes to about (64, 64), index 64 x 128 + 64 = 8256. Points out of view
        // would index wrongly.
        const glm::vec4 clip =
            m_Camera->GetProjectionMatrix() * m_Camera->GetWorldToCameraMatrix() * glm::vec4(_World, 1.0f);
        const glm::ivec2 at = glm::ivec2((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * static_cast<float>(c_Size));
        const glm::u8vec4 pixel = m_Pixels[static_cast<size_t>(at.y * c_Size + at.x)];
        return pixel.g;
    }

    std::shared_ptr<RenderTexture> m_Target;
    std::vector<glm::u8vec4> m_Pixels;
    const Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(ShadowTest, TheSunCastsTheShadowOfAShapeOnTheFloorBelowIt)
{
    engine_test::GLTestContext::Ensure();
    engine_test::TestScene lit(HangingBlock(false));
    ASSERT_TRUE(lit.Loaded()) << lit.Error();
    Render(lit);
    const int underWithout = FloorAt({0, 0, 0});
    const int besideWithout = FloorAt({6, 0, 0});
    EXPECT_NEAR(underWithout, besideWithout, 3) << "without shadows the floor is lit alike";

    engine_test::TestScene shadowed(HangingBlock(true));
    ASSERT_TRUE(shadowed.Loaded()) << shadowed.Error();
    Render(shadowed);
    // Compared with the beside value of the unshadowed scene, so a shadow map that darkened the
    // whole floor would fail here or on the next line.
    EXPECT_LT(FloorAt({0, 0, 0}), besideWithout - 40) << "under the block";
    EXPECT_NEAR(FloorAt({6, 0, 0}), besideWithout, 3) << "beside it";
    EXPECT_NEAR(FloorAt({1.0f, 0, 0}), FloorAt({0, 0, 0}), 3) << "the shadow covers the block's width";
}

TEST_F(ShadowTest, TheMapIsDrawnAgainOnlyWhenACasterMoves)
{
    engine_test::GLTestContext::Ensure();
    engine_test::TestScene scene(HangingBlock(true));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    Render(scene);
    Render(scene);
    // Counted only after two renders, four frames in all, so that the first drawing of the map is
    // over.
    const int draws = ForwardRenderer::GetShadowMapDraws();
    Render(scene);
    Render(scene);
    EXPECT_EQ(ForwardRenderer::GetShadowMapDraws(), draws) << "nothing moved";
    EXPECT_LT(FloorAt({0, 0, 0}), FloorAt({6, 0, 0}) - 40) << "the kept map still shadows";

    scene.Get().Find("Block")->GetTransform().SetPosition({6, 3, 0});
    Render(scene);
    // One more draw although rendering runs two frames: the second finds the block where the first
    // did.
    EXPECT_EQ(ForwardRenderer::GetShadowMapDraws(), draws + 1);
    EXPECT_LT(FloorAt({6, 0, 0}), FloorAt({0, 0, 0}) - 40) << "the shadow followed the block";
}

// A caster that moves redraws only the texels it leaves and reaches, and those texels show every
// caster over them again: here a block that stands still beside it, whose footprint the moving
// one's old place overlaps.
TEST_F(ShadowTest, AMovingCasterRedrawsOnlyTheTexelsItLeavesAndReaches)
{
    engine_test::GLTestContext::Ensure();
    json level = HangingBlock(true);
    // The block now shadows x -5.5 to -2.5 and z -1.5 to 1.5; the still one x -6 to -3 and z 1 to
    // 4. They share a strip at z 1 to 1.5, where (-5, 1.25) lies.
    level["objects"][3]["transform"]["position"] = {-4, 3, 0};
    level["objects"].push_back(Solid("Still", {{"primitive", "box"}, {"size", {3, 1, 3}}}, {-4.5f, 3, 2.5f},
                                     {{"type", "BoxCollider"}, {"m_Size", {3, 1, 3}}}));
    engine_test::TestScene scene(level);
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    Render(scene);
    // A floor point clear of both blocks, before and after the move.
    const int lit = FloorAt({5, 0, -4});
    EXPECT_LT(FloorAt({-5, 0, -1}), lit - 40) << "under the block before it moves";
    EXPECT_LT(FloorAt({-5, 0, 1.25f}), lit - 40) << "under both";

    const int64_t texels = ForwardRenderer::GetShadowMapTexelsDrawn();
    // The shadow moves to x -3.5 to -0.5, so x = -5 is left and x = -1 reached.
    scene.Get().Find("Block")->GetTransform().SetPosition({-2, 3, 0});
    Render(scene);
    EXPECT_GT(ForwardRenderer::GetShadowMapTexelsDrawn(), texels);
    // The limit is 65536 texels for both frames together.
    EXPECT_LT(ForwardRenderer::GetShadowMapTexelsDrawn() - texels, 1024 * 1024 / 16) << "a small part of the map";
    EXPECT_NEAR(FloorAt({-5, 0, -1}), lit, 3) << "the place it left is lit";
    EXPECT_LT(FloorAt({-1, 0, 0}), lit - 40) << "the place it reached is shadowed";
    EXPECT_LT(FloorAt({-5, 0, 1.25f}), lit - 40) << "the block that stood still still shadows";
    // At x = -5.8 only the still block is overhead, beyond the moving one's old edge at -5.5.
    EXPECT_LT(FloorAt({-5.8f, 0, 2}), lit - 40) << "outside the redrawn part too";
}
