/*
 * Checks the mapping between world points, pixels and rays, the aspect ratio, the choice of the
 * main camera, and drawing command lists into a texture. Most tests build a one-camera scene from
 * JSON fields, then compare the camera's answers with values worked out by hand from a 1080 by
 * 1920 screen, whose centre is (540, 960). The mapping tests need no GL context, while the drawing
 * test creates one before it makes a shader or texture. The screen size is global state, so it is
 * set again before each test.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace engine;
using nlohmann::json;

namespace
{
void ExpectNear(const glm::vec3& _A, const glm::vec3& _B, float _Tolerance, const std::string& _What = {})
{
    // The tolerance bounds the length of the difference, not each component on its own.
    EXPECT_NEAR(glm::distance(_A, _B), 0.0f, _Tolerance) << _What << ": (" << _A.x << ", " << _A.y << ", " << _A.z
                                                         << ") vs (" << _B.x << ", " << _B.y << ", " << _B.z << ")";
}

// A camera loaded from a scene file, so its registration and fields are used as levels use them.
class CameraTest : public ::testing::Test
{
protected:
    // One test leaves the screen at 800 by 400, and the pixel numbers in the others hold for this
    // size alone.
    void SetUp() override { Screen::SetSize(1080, 1920); }

    // Puts the fields into a scene with a single object and returns its camera. The scene owns the
    // camera, so the reference is good until the next call replaces the scene.
    Camera& Load(const json& _Fields, const glm::vec3& _Position = glm::vec3(0.0f),
                 const glm::vec3& _Euler = glm::vec3(0.0f))
    {
        json component = _Fields;
        // Load({}) passes a null value, which this assignment turns into an object.
        component["type"] = "Camera";
        // The arrays are spelled out with json::array because braces around a single value can
        // also be read as a copy of that value.
        json object = {
            {"name", "Cam"},
            {"tag", "MainCamera"},
            {"transform",
             {{"position", {_Position.x, _Position.y, _Position.z}}, {"rotation", {_Euler.x, _Euler.y, _Euler.z}}}},
            {"components", json::array({component})}};
        // The old scene goes first: a test scene unloads the active scene when it ends.
        m_Scene.reset();
        m_Scene = std::make_unique<engine_test::TestScene>(json{{"objects", json::array({object})}});
        // An ASSERT cannot be used here, as it returns without a value and this function has to
        // return a camera.
        EXPECT_TRUE(m_Scene->Loaded()) << m_Scene->Error();
        return *m_Scene->Get().Find("Cam")->GetComponent<Camera>();
    }

    std::unique_ptr<engine_test::TestScene> m_Scene;
};

TEST_F(CameraTest, RaysThroughTheCentreRunAlongTheForwardAxis)
{
    for (bool orthographic : {false, true})
    {
        // With the near plane at 0.5, rays of both projections should start half a unit ahead of
        // the camera.
        Camera& camera = Load({{"m_Orthographic", orthographic}, {"m_NearClipPlane", 0.5}}, {1, 2, 3}, {20, 35, 0});
        const Transform& transform = camera.GetTransform();
        const Ray ray = camera.ScreenPointToRay({540.0f, 960.0f});
        ExpectNear(ray.direction, transform.Forward(), 1e-5f, "direction");
        ExpectNear(ray.origin, transform.GetPosition() + transform.Forward() * 0.5f, 1e-4f, "origin on the near plane");
    }
}

TEST_F(CameraTest, WorldPlusXIsOnTheRightAndUpIsUp)
{
    // The camera sits at the origin and looks along +z. At depth 10 half the view's height is 10 *
    // tan(30 degrees) = 5.77 units for 960 pixels, so one unit is about 166 pixels, upwards and
    // sideways alike.
    Camera& camera = Load({{"m_FieldOfView", 60}});
    const glm::vec3 right = camera.WorldToScreenPoint({1, 0, 10});
    const glm::vec3 up = camera.WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 540.0f);
    EXPECT_NEAR(right.y, 960.0f, 1e-3f);
    EXPECT_GT(up.y, 960.0f);
    EXPECT_NEAR(right.z, 10.0f, 1e-4f);
    // The top edge of a 60 degree view at distance d is d * tan(30 degrees) up.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 10.0f * std::tan(glm::radians(30.0f)), 10}).y, 1920.0f, 0.05f);
    // A point behind the camera still gets a result, and the negative z is what tells it apart
    // from one in front.
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0.0f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip)
{
    // These are in the camera's own space, so z is the depth expected back from
    // WorldToScreenPoint. Some lie off screen: with orthographic size 6 the half width is 3.375,
    // so x = -4 lands at pixel -100 when there is no shift, and must still come back.
    const glm::vec3 points[] = {{0, 0, 10}, {3, -2, 7}, {-4, 5, 30}, {0.5f, 0.25f, 1.5f}};
    for (bool orthographic : {false, true})
        for (const glm::vec2 shift : {glm::vec2(0.0f), glm::vec2(0.1f, -0.2f)})
        {
            // The y shift is enough to name the case, being 0 or -0.2.
            SCOPED_TRACE(shift.y);
            Camera& camera =
                Load({{"m_Orthographic", orthographic}, {"m_OrthographicSize", 6}, {"m_LensShift", {shift.x, shift.y}}},
                     {2, 1, -3}, {10, -25, 5});
            for (const glm::vec3& local : points)
            {
                const glm::vec3 world = camera.GetTransform().TransformPoint(local);
                const glm::vec3 screen = camera.WorldToScreenPoint(world);
                EXPECT_NEAR(screen.z, local.z, 1e-4f);
                ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-3f, orthographic ? "ortho" : "perspective");
                // The ray through that pixel passes through the point.
                const Ray ray = camera.ScreenPointToRay(glm::vec2(screen));
                // Projects the point onto the ray, whose direction has length one. The distance
                // left between that spot and the point is how far the ray misses it.
                const float along = glm::dot(world - ray.origin, ray.direction);
                ExpectNear(ray.GetPoint(along), world, 2e-3f, "ray");
            }
        }
}

TEST_F(CameraTest, LensShiftMovesThePictureButNotTheForwardAxis)
{
    for (bool orthographic : {false, true})
    {
        Camera& camera =
            Load({{"m_Orthographic", orthographic}, {"m_LensShift", {0.25, -0.1}}}, {1, 2, 3}, {20, 35, 0});
        const Transform& transform = camera.GetTransform();
        // What lies ahead shows a quarter of the width left of the centre and a tenth of the
        // height above it, at every depth.
        for (float depth : {2.0f, 40.0f})
        {
            const glm::vec3 ahead = camera.WorldToScreenPoint(transform.GetPosition() + transform.Forward() * depth);
            EXPECT_NEAR(ahead.x, 540.0f - 0.25f * 1080.0f, 0.05f);
            EXPECT_NEAR(ahead.y, 960.0f + 0.1f * 1920.0f, 0.05f);
        }
        // Pixel (270, 1152) is where the shift puts the points ahead: 540 - 270 and 960 + 192. The
        // ray through it must therefore run along the forward axis.
        EXPECT_NEAR(glm::dot(camera.ScreenPointToRay({270.0f, 1152.0f}).direction, transform.Forward()), 1.0f, 1e-5f);
    }
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndSpanTheHalfHeight)
{
    // A near plane of 0 puts the ray origins in the plane through the camera, so x is 0 in the
    // origins below. The half width is 4 * 1080 / 1920 = 2.25.
    Camera& camera =
        Load({{"m_Orthographic", true}, {"m_OrthographicSize", 4}, {"m_NearClipPlane", 0}}, {0, 0, 0}, {0, 90, 0});
    const Ray corner = camera.ScreenPointToRay({0.0f, 0.0f});
    const Ray top = camera.ScreenPointToRay({540.0f, 1920.0f});
    ExpectNear(corner.direction, top.direction, 1e-6f, "parallel");
    ExpectNear(top.direction, {1, 0, 0}, 1e-5f, "yaw 90 looks along +x");
    ExpectNear(top.origin, {0, 4, 0}, 1e-4f, "half height");
    // Turned to look along +x, the camera's right is -z.
    ExpectNear(corner.origin, {0, -4, 4.0f * 1080.0f / 1920.0f}, 1e-4f, "bottom left");
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet)
{
    Camera& camera = Load({});
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1080.0f / 1920.0f);
    // The camera is not loaded again, so the new ratio shows that the aspect is worked out from
    // the current screen size.
    Screen::SetSize(800, 400);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    camera.SetAspect(1.0f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
    // The screen is still 800 by 400, so dropping the set value gives 2 again.
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject)
{
    auto cameraObject = [](const char* _Name, const char* _Tag, bool _Active) {
        return json{{"name", _Name}, {"tag", _Tag}, {"active", _Active}, {"components", {{{"type", "Camera"}}}}};
    };
    // Each of the first three objects fails one condition: the tag, the active flag, or the
    // enabled flag switched off below. Main and Second both qualify, so their order decides.
    engine_test::TestScene scene(
        json{{"objects",
              {cameraObject("Untagged", "Untagged", true), cameraObject("Inactive", "MainCamera", false),
               cameraObject("Disabled", "MainCamera", true), cameraObject("Main", "MainCamera", true),
               cameraObject("Second", "MainCamera", true)}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.Get().Find("Disabled")->GetComponent<Camera>()->SetEnabled(false);
    Camera* main = scene.Get().Find("Main")->GetComponent<Camera>();
    EXPECT_EQ(Camera::GetMain(), main);
    // Taking away the current choice moves the answer on to Second, and once that loses its tag no
    // camera is left and the result is null.
    main->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::GetMain(), scene.Get().Find("Second")->GetComponent<Camera>());
    scene.Get().Find("Second")->SetTag("Untagged");
    EXPECT_EQ(Camera::GetMain(), nullptr);
}

TEST_F(CameraTest, DisabledCameraExecutesCommandListsIntoATarget)
{
    engine_test::GLTestContext::Ensure();
    // Like the painting library's render camera: disabled, orthographic, half height 1, aspect 1.
    Camera& camera = Load({{"m_Orthographic", true},
                           {"m_OrthographicSize", 1},
                           {"m_NearClipPlane", 0},
                           {"m_FarClipPlane", 10},
                           {"m_ClearFlags", "SOLID_COLOR"},
                           {"m_BackgroundColor", {0, 0, 0, 0}},
                           {"m_CullingMask", {"Nothing"}}});
    // Render is called directly below and has to run the lists although the component is off.
    camera.SetEnabled(false);
    camera.SetAspect(1.0f);
    const std::shared_ptr<Shader> shader = Shader::FromSource(R"(
#shader Test/CameraUnlit
#vertex
layout(location = 0) in vec3 a_Position;
uniform mat4 _MatrixMVP;
void main() { gl_Position = _MatrixMVP * vec4(a_Position, 1.0); }
#fragment
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = _Color; }
)",
                                                              "camera-unlit");
    ASSERT_TRUE(shader && shader->IsValid());
    Material material(shader);
    material.SetColor("_Color", glm::vec4(1, 0, 0, 1));
    Mesh quad;
    // With half height 1 and aspect 1 the view spans -1 to 1 both ways, so this square from -1 to
    // 0 fills 2 by 2 of the 4 by 4 texels.
    quad.SetVertices({{-1, -1, 0}, {-1, 0, 0}, {0, 0, 0}, {0, -1, 0}});
    quad.SetTriangles({0, 1, 2, 0, 2, 3});

    RenderTexture target(4, 4);
    CommandList list;
    list.SetRenderTarget(&target);
    // Blue differs from the camera's own transparent black background, so the test can tell which
    // clear the texels come from.
    list.ClearRenderTarget(true, true, glm::vec4(0, 0, 1, 1));
    // Depth 2 lies between the clip planes at 0 and 10, and the orthographic view keeps the
    // square's size at any depth.
    list.DrawMesh(quad, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 2)), material);
    camera.AddCommandList(&list);
    camera.Render();
    // The camera was given the address of a local list and lives longer than it, so the list is
    // taken off before the test ends.
    camera.RemoveAllCommandLists();

    // The quad covers the lower left quarter; the rest keeps the list's clear colour.
    const std::vector<glm::u8vec4> texels = target.ReadTexels32();
    // Rows run from the bottom, so the red texels are at indices 0, 1, 4 and 5.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(texels[static_cast<size_t>(y * 4 + x)],
                      x < 2 && y < 2 ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 0, 255, 255))
                << x << "," << y;

    // A target texture sets the pixel size and aspect.
    camera.ResetAspect();
    // 64 by 32 gives aspect 2, so the half width becomes 2 and the top right corner at depth 1 is
    // (2, 1, 1).
    camera.SetTargetTexture(std::make_shared<RenderTexture>(64, 32));
    EXPECT_EQ(camera.GetPixelWidth(), 64);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    ExpectNear(camera.ScreenToWorldPoint({64, 32, 1}), {2, 1, 1}, 1e-5f, "target corner");
}
} // namespace
