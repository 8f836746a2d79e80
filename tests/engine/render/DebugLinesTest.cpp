/*
 * Runs whole frames of a small scene and reads single pixels back to see whether a path's debug
 * line shows. World points are projected through the same camera that draws, so the checks follow
 * its view. The switch for debug lines is global, so the test turns it off again before it ends.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace engine;
using nlohmann::json;

// A path behind a box, seen by a camera drawing into a target: the lines are drawn over the image
// only while debug lines are on, and over what stands in front of them.
TEST(DebugLinesTest, PathsAreDrawnOverTheSceneOnlyWhileOn)
{
    engine_test::GLTestContext::Ensure();
    auto target = std::make_shared<RenderTexture>(128, 128, RenderTextureFormat::RGBA8, false, true);
    engine_test::TestScene scene(json{
        {"objects",
         {{{"name", "Camera"},
           {"tag", "MainCamera"},
           {"transform", {{"position", {0, 0, -4}}}},
           {"components", {{{"type", "Camera"}, {"m_ClearFlags", "SOLID_COLOR"}, {"m_BackgroundColor", "#000000"}}}}},
          {{"name", "Box"},
           {"components",
            {{{"type", "MeshFilter"}, {"m_Mesh", {{"primitive", "box"}, {"size", {2, 2, 1}}}}},
             {{"type", "MeshRenderer"}, {"m_Materials", {{{"shader", "Standard"}, {"color", "#2040FF"}}}}}}}},
          {{"name", "Path"},
           {"components",
            {{{"type", "CurvePath"},
              {"m_Space", "WORLD"},
              {"m_Points", {{-3, 0, 2}, {3, 0, 2}}},
              {"m_DebugColor", "#FFFF00"}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    Camera& camera = *scene.Get().Find("Camera")->GetComponent<Camera>();
    camera.SetTargetTexture(target);
    auto pixel = [&](const glm::vec3& _World)
    {
        // The camera draws into the target, so screen coordinates are the target's pixels, and one
        // texel is read there.
        const glm::vec3 screen = camera.WorldToScreenPoint(_World);
        return glm::vec3(target->ReadTexels(0, static_cast<int>(screen.x), static_cast<int>(screen.y), 1, 1)[0]);
    };
    const glm::vec3 yellow(1.0f, 1.0f, 0.0f);

    scene.RunFrames(1);
    EXPECT_GT(glm::length(pixel({0, 0, 2}) - yellow), 0.5f) << "off by default";

    DebugLines::SetEnabled(true);
    scene.RunFrames(1);
    // The box reaches from z -0.5 to 0.5, between the camera at -4 and the line at 2.
    EXPECT_LT(glm::length(pixel({0, 0, 2}) - yellow), 0.05f) << "drawn through the box";
    // On its way to x 2.5 at distance 6, the view line is at x 1.46 when it passes the box's front
    // at distance 3.5, outside its half width of 1.
    EXPECT_LT(glm::length(pixel({2.5f, 0, 2}) - yellow), 0.05f) << "beside it";
    EXPECT_GT(glm::length(pixel({0, 0.6f, 0}) - yellow), 0.5f) << "only on the line";
    EXPECT_FALSE(DebugLines::GetLastLines().empty());

    DebugLines::SetEnabled(false);
    // The pass must be gone as soon as the switch is off, before another frame runs.
    EXPECT_FALSE(RenderPipeline::HasPass("DebugLines"));
    scene.RunFrames(1);
    EXPECT_GT(glm::length(pixel({0, 0, 2}) - yellow), 0.5f);
}
