// The sky's gradient from the grid's points against the sky worked out by every pixel: the cheap
// form must look the same wherever it is used, and the exact one must be used where the grid
// cannot follow the sky (the sun's glow in view, a horizon at a slant).
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkyGrid.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;
using nlohmann::json;

namespace
{
struct View
{
    const char* name;
    float pitch;
    float roll;
    bool ground;
    // The sun's rotation: behind the camera unless the case puts it in view.
    glm::vec3 sun{50.0f, -30.0f, 0.0f};
};

json SkyScene(const View& _View)
{
    json settings = {{"type", "RenderSettings"}, {"m_Ground", _View.ground}, {"m_GroundFogDistance", 140}};
    return {{"objects",
             {{{"name", "Camera"},
               {"transform", {{"position", {0, 25, -42}}, {"rotation", {_View.pitch, 0, _View.roll}}}},
               {"components", {{{"type", "Camera"}, {"m_ClearFlags", "SKYBOX"}, {"m_FieldOfView", 62}}}}},
              {{"name", "Sun"},
               {"transform", {{"rotation", {_View.sun.x, _View.sun.y, _View.sun.z}}}},
               {"components", {{{"type", "Light"}, {"m_Intensity", 1.0}}}}},
              {{"name", "Settings"}, {"components", {settings}}}}}};
}

// Channel steps of 255 by which the two forms differ at most, over the frame.
int LargestDifference(const View& _View)
{
    engine_test::TestScene scene(SkyScene(_View));
    EXPECT_TRUE(scene.Loaded()) << scene.Error();
    auto target = std::make_shared<RenderTexture>(108, 192, RenderTextureFormat::RGBA8, false, true);
    scene.Get().Find("Camera")->GetComponent<Camera>()->SetTargetTexture(target);
    std::vector<glm::u8vec4> forms[2];
    for (bool perPixel : {false, true})
    {
        ForwardRenderer::SetSkyPerPixel(perPixel);
        scene.RunFrames(1);
        forms[perPixel] = target->ReadTexels32();
    }
    ForwardRenderer::SetSkyPerPixel(false);
    int largest = 0;
    for (size_t i = 0; i < forms[0].size(); ++i)
        for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(int(forms[0][i][c]) - int(forms[1][i][c])));
    return largest;
}
} // namespace

TEST(SkyGridTest, TheGradientFromTheGridsPointsLooksAsTheSkyWorkedOutPerPixel)
{
    engine_test::GLTestContext::Ensure();
    const View views[] = {
        {"the game's view: the horizon at the top edge, a ground in fog", 30.8f, 0.0f, true},
        {"the horizon across the middle, no ground", 0.0f, 0.0f, false},
        {"the horizon across the middle, a ground", 0.0f, 0.0f, true},
        {"looking up, the horizon low", -25.0f, 0.0f, false},
        {"looking straight down", 89.0f, 0.0f, true},
        {"a roll of under a pixel across", 0.0f, 0.2f, false},
        {"rolled", 10.0f, 20.0f, false},
        {"the sun in view", 0.0f, 0.0f, false, {10.0f, 180.0f, 0.0f}},
        {"the sun at the edge of the view", 0.0f, 0.0f, true, {-5.0f, 140.0f, 0.0f}},
        {"the game's view towards the sun high above it", 30.8f, 0.0f, true, {50.0f, 180.0f, 0.0f}},
    };
    for (const View& view : views)
        EXPECT_LE(LargestDifference(view), 3) << view.name;
}

// The grid's points work the glow out too where it adds too little to the view to bend the
// gradient visibly; the pixels do where it shows.
TEST(SkyGridTest, ThePixelsWorkTheGlowOutOnlyWhereItShows)
{
    engine_test::GLTestContext::Ensure();
    struct Case
    {
        const char* name;
        glm::vec3 sun;
        bool perPixel;
    };
    const Case cases[] = {
        {"behind the camera", {50.0f, -30.0f, 0.0f}, false},
        {"ahead, high above the top edge (the game's sun)", {50.0f, 180.0f, 0.0f}, false},
        {"ahead, a little above the top edge", {20.0f, 180.0f, 0.0f}, true},
        {"in view", {-10.0f, 180.0f, 0.0f}, true},
    };
    for (const Case& c : cases)
    {
        engine_test::TestScene scene(SkyScene({c.name, 30.8f, 0.0f, true, c.sun}));
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        Camera& camera = *scene.Get().Find("Camera")->GetComponent<Camera>();
        camera.SetTargetTexture(std::make_shared<RenderTexture>(108, 192, RenderTextureFormat::RGBA8, false, true));
        const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetWorldToCameraMatrix();
        ASSERT_NE(Light::GetMain(), nullptr);
        // The scene's glow: RenderSettings' 0.6 of a white light of intensity 1.
        EXPECT_EQ(SkyGrid::MakePlan(glm::inverse(viewProjection), Light::GetMain()->GetDirectionToLight(), 0.6f, 192)
                      .perPixel,
                  c.perPixel)
            << c.name;
    }
}
