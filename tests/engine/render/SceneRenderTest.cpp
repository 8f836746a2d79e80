/*
 * Renders small scenes described in JSON through the engine's frame into a 128 x 128 texture and
 * checks the pixels read back, along with draw counts, pass order, material instances and load
 * errors. The helpers build object descriptions; the fixture loads them, gives the camera its
 * texture and reads single texels by world point or by pixel. A pixel test loads first, then
 * changes objects or camera, then renders and only then reads, since a read shows whatever was
 * drawn last. Where light matters, the expected colour is worked out from the active ambient
 * settings.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine;
using nlohmann::json;

namespace
{
// A cube of side 1 centred on its position, so the face towards the default camera lies at z -
// 0.5. The component order is relied on: tests patch components[0] for the mesh and components[1]
// for the materials.
json Box(const std::string& _Name, const glm::vec3& _Position, const std::string& _Color = "#C0C0C0",
         float _Yaw = 0.0f, const std::string& _Layer = "Default")
{
    // A brace list whose entries are all pairs starting with a string becomes a JSON object; any
    // other list becomes an array. That is why the position's three numbers and the two components
    // turn into arrays here.
    return {{"name", _Name},
            {"layer", _Layer},
            {"transform", {{"position", {_Position.x, _Position.y, _Position.z}}, {"rotation", {0, _Yaw, 0}}}},
            {"components",
             {{{"type", "MeshFilter"}, {"m_Mesh", {{"primitive", "box"}, {"size", {1, 1, 1}}}}},
              {{"type", "MeshRenderer"}, {"m_Materials", {{{"shader", "Standard"}, {"color", _Color}}}}}}}};
}

// The camera stands at z = -4 and looks along +z. Fields passed in replace defaults of the same
// key and add the rest: passing only a background "#204060" keeps SOLID_COLOR and drops the black.
json CameraObject(const json& _Fields = json::object())
{
    json camera = {{"type", "Camera"}, {"m_ClearFlags", "SOLID_COLOR"}, {"m_BackgroundColor", "#000000"}};
    camera.update(_Fields);
    // The array is spelled out because braces around a single json value may be taken as a copy of
    // that value instead of a list of one, depending on the compiler.
    return {{"name", "Camera"},
            {"tag", "MainCamera"},
            {"transform", {{"position", {0, 0, -4}}}},
            {"components", json::array({camera})}};
}

// Carries no transform, so a test that depends on the light's direction has to aim it after
// loading.
json LightObject()
{
    return {{"name", "Sun"}, {"components", {{{"type", "Light"}, {"m_Color", "#FFFFFF"}, {"m_Intensity", 1.0}}}}};
}

// A scene rendered by the real frame into a 128 x 128 target of the camera.
class SceneRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context comes first, so that it is there when the target is made.
        engine_test::GLTestContext::Ensure();
        m_Target = std::make_shared<RenderTexture>(128, 128, RenderTextureFormat::RGBA8, false, true);
    }

    // Replaces the current scene and returns its camera. The reference belongs to the scene and
    // dies with the next call. The objects must include one named "Camera" with a Camera
    // component, because the lookup is dereferenced directly.
    Camera& Load(json _Objects)
    {
        // Without this reset the new scene would be built while the old one still existed, as the
        // assignment destroys the old one last.
        m_Scene.reset();
        m_Scene = std::make_unique<engine_test::TestScene>(json{{"objects", std::move(_Objects)}});
        // An ASSERT cannot be used here: it returns without a value, and this method returns a
        // reference.
        EXPECT_TRUE(m_Scene->Loaded()) << m_Scene->Error();
        Camera& camera = *m_Scene->Get().Find("Camera")->GetComponent<Camera>();
        camera.SetTargetTexture(m_Target);
        return camera;
    }

    // Shows what is drawn where the point projects, so the point must be in view with nothing in
    // front of it. The middle of the front face of a box at the origin, (0, 0, -0.5), lands at
    // about the middle of the target.
    glm::vec3 PixelAt(const Camera& _Camera, const glm::vec3& _World) const
    {
        const glm::vec3 screen = _Camera.WorldToScreenPoint(_World);
        // The cast drops the fraction: 70.7 falls in texel 70, which covers 70 to 71.
        return PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    // Rows count from the bottom, so y = 127 is the top one. Channels run from 0 to 1 and alpha is
    // dropped.
    glm::vec3 PixelAt(int _X, int _Y) const { return glm::vec3(m_Target->ReadTexels(0, _X, _Y, 1, 1)[0]); }

    // Outlives the scenes loaded in a test, so its pixels stay until something draws over them.
    std::shared_ptr<RenderTexture> m_Target;
    std::unique_ptr<engine_test::TestScene> m_Scene;
};

// The plain mean of the channels, not weighted for the eye: pure blue gives 1/3, as pure red does.
float Brightness(const glm::vec3& _Color) { return (_Color.r + _Color.g + _Color.b) / 3.0f; }
} // namespace

TEST_F(SceneRenderTest, TheFaceTurnedToTheLightIsBrighterThanTheOneTurnedAway)
{
    // The box turned 45 degrees shows two side faces to the camera; the light is square on one.
    Camera& camera = Load({CameraObject({{"m_FieldOfView", 40}}), LightObject(), Box("Box", {0, 0, 0}, "#FFFFFF", 45)});
    // Raising the camera brings the top face into view as well, which is read further down.
    camera.GetTransform().SetPosition({0.0f, 1.5f, -4.0f});
    camera.GetTransform().LookAt({0.0f, 0.0f, 0.0f});
    const Transform& box = m_Scene->Get().Find("Box")->GetTransform();
    // Turned by 45 degrees, the box's right and back sides both lean towards negative z, where the
    // camera is. They are perpendicular to each other, so a light square on one only grazes the
    // other.
    const glm::vec3 litNormal = box.Right();
    const glm::vec3 darkNormal = -box.Forward();
    Transform& sun = m_Scene->Get().Find("Sun")->GetTransform();
    // With the light out along the normal and turned to the origin, its rays run straight against
    // the lit face: the cosine is 1 there and 0 on the dark face.
    sun.SetPosition(litNormal * 10.0f);
    sun.LookAt(glm::vec3(0.0f));
    m_Scene->RunFrames(1);

    // Half a unit from the centre along a normal is the middle of that face.
    const glm::vec3 lit = PixelAt(camera, litNormal * 0.5f);
    const glm::vec3 dark = PixelAt(camera, darkNormal * 0.5f);
    // A level normal is halfway between up and down, so a side face takes the mean of the sky and
    // ground colours.
    const RenderSettings& ambient = RenderSettings::GetActive();
    // Full light plus the ambient of a sideways face on the lit face; the ambient alone on the other.
    const glm::vec3 sideAmbient = glm::vec3(ambient.m_AmbientSkyColor + ambient.m_AmbientGroundColor) * 0.5f;
    EXPECT_NEAR(Brightness(dark), Brightness(sideAmbient), 0.03f);
    // Capped at 1 because the 8-bit target cannot hold more: full light on white already reaches 1
    // before the ambient is added.
    EXPECT_NEAR(Brightness(lit), std::min(1.0f, Brightness(sideAmbient) + 1.0f), 0.03f);
    // The top faces up, away from the ground: more ambient than the dark side.
    EXPECT_GT(Brightness(PixelAt(camera, {0.0f, 0.5f, 0.0f})), Brightness(dark) + 0.02f);
    EXPECT_GT(Brightness(lit), Brightness(dark) + 0.3f);
}

TEST_F(SceneRenderTest, BaseColourTextureAndVertexColoursMultiply)
{
    // Orange base colour, grey vertex colour and a white texture; the white must act as a factor
    // of 1, as the expected colour leaves it out.
    json tinted = Box("Tinted", {0, 0, 0}, "#FF8000");
    tinted["components"][0]["m_Mesh"]["color"] = "#808080";
    tinted["components"][1]["m_Materials"][0]["texture"] = "white";
    Camera& camera = Load({CameraObject(), tinted});
    m_Scene->RunFrames(1);
    // Without a light only the ambient reaches the face turned to the camera.
    const RenderSettings& settings = RenderSettings::GetActive();
    const glm::vec3 ambient = glm::vec3(settings.m_AmbientSkyColor + settings.m_AmbientGroundColor) * 0.5f;
    // #808080 is 128 / 255, about 0.502. Red becomes 1 x 0.502, green 0.502 x 0.502 = 0.252 and
    // blue stays 0, each then scaled by the ambient.
    const glm::vec3 expected = glm::vec3(1.0f, 128.0f / 255.0f, 0.0f) * (128.0f / 255.0f) * ambient;
    const glm::vec3 pixel = PixelAt(camera, {0.0f, 0.0f, -0.5f});
    EXPECT_NEAR(glm::distance(pixel, expected), 0.0f, 0.02f) << pixel.r << " " << pixel.g << " " << pixel.b;
}

TEST_F(SceneRenderTest, OnlyEnabledRenderersOnActiveObjectsInTheCullingMaskAreDrawn)
{
    // One change made between loading and rendering, and whether the target box should still
    // appear after it.
    struct Case
    {
        const char* what;
        std::function<void(Camera&, GameObject&)> set;
        bool drawn;
    };
    // The mask case clears one bit and keeps the others, so the box on the default layer stays
    // visible. The last case puts the box at z = -8, four units behind a camera that looks towards
    // +z.
    const std::vector<Case> cases = {
        {"in the mask", [](Camera&, GameObject&) {}, true},
        {"layer left out of the mask",
         [](Camera& _C, GameObject&) { _C.m_CullingMask.value = ~(1u << Layers::NameToLayer("Paintable")); }, false},
        {"renderer disabled", [](Camera&, GameObject& _O) { _O.GetComponent<MeshRenderer>()->SetEnabled(false); }, false},
        {"object inactive", [](Camera&, GameObject& _O) { _O.SetActive(false); }, false},
        {"behind the camera", [](Camera&, GameObject& _O) { _O.GetTransform().SetPosition({0, 0, -8}); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Loaded anew for each case, so no change carries over into the next. The other box spans
        // x from 1 to 2 and leaves the centre pixel to the target box.
        Camera& camera = Load({CameraObject(), Box("Target", {0, 0, 0}, "#FFFFFF", 0, "Paintable"),
                               Box("Other", {1.5f, 0, 0}, "#FFFFFF")});
        c.set(camera, *m_Scene->Get().Find("Target"));
        m_Scene->RunFrames(1);
        // The background is black and there is no light, so anything above 0.1 at the centre is
        // the ambient on the white box.
        EXPECT_EQ(Brightness(PixelAt(64, 64)) > 0.1f, c.drawn);
        // The other box, on the default layer, is drawn every time.
        EXPECT_GT(Brightness(PixelAt(camera, {1.5f, 0.0f, -0.5f})), 0.1f);
        // The count shows that the box was left out of drawing, which a dark pixel alone would not
        // prove.
        EXPECT_EQ(ForwardRenderer::GetLastDrawnRendererCount(), c.drawn ? 2 : 1);
    }
}

TEST_F(SceneRenderTest, ADisabledCameraOnlyClearsAndRunsItsCommandLists)
{
    Camera& camera = Load({CameraObject({{"m_BackgroundColor", "#204060"}}), Box("Box", {0, 0, 0}, "#FFFFFF")});
    camera.SetEnabled(false);
    // The list borrows the scene's mesh but draws it 1.5 to the side. A centre pixel that differs
    // from the background would therefore mean the box itself was drawn.
    const Mesh* mesh = m_Scene->Get().Find("Box")->GetComponent<MeshRenderer>()->GetMesh();
    Material material("Standard");
    material.SetColor("_Color", glm::vec4(1.0f));
    CommandList list("box at the side");
    list.DrawMesh(*mesh, glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0.0f, 0.0f)), material);
    camera.AddCommandList(&list);

    // The frame leaves a disabled camera alone; rendering it by hand draws only the list.
    m_Scene->RunFrames(1);
    camera.Render();
    EXPECT_NEAR(glm::distance(PixelAt(64, 64), glm::vec3(0x20, 0x40, 0x60) / 255.0f), 0.0f, 0.01f);
    EXPECT_GT(Brightness(PixelAt(camera, {1.5f, 0.0f, -0.5f})), 0.1f);
    // Draws from a command list do not count as renderers, so the total stays 0 although a box is
    // visible.
    EXPECT_EQ(ForwardRenderer::GetLastDrawnRendererCount(), 0);
}

TEST_F(SceneRenderTest, TheSkyRunsFromTheGroundColourThroughTheHorizonToTheTop)
{
    // The three colours can be told apart by red alone: 0 at the top, 1 at the horizon, 0.25 at
    // the ground. The glow is off so that it cannot tint the gradient.
    json settings = {{"name", "Settings"},
                     {"components",
                      {{{"type", "RenderSettings"},
                        {"m_SkyTopColor", "#0000FF"},
                        {"m_SkyHorizonColor", "#FFFFFF"},
                        {"m_SkyGroundColor", "#404040"},
                        {"m_SunGlow", 0}}}}};
    // With a 90 degree view the top row looks up by about 45 degrees, not straight up. It still
    // holds some horizon white, hence the loose limit of 0.75 on its red.
    Load({CameraObject({{"m_ClearFlags", "SKYBOX"}, {"m_FieldOfView", 90}}), settings});
    m_Scene->RunFrames(1);
    const glm::vec3 top = PixelAt(64, 127);
    const glm::vec3 horizon = PixelAt(64, 64);
    const glm::vec3 bottom = PixelAt(64, 0);
    EXPECT_GT(horizon.r, 0.9f);
    EXPECT_GT(top.b, 0.9f);
    EXPECT_LT(top.r, 0.75f);
    EXPECT_LT(top.r, horizon.r);
    EXPECT_NEAR(bottom.r, 0x40 / 255.0f, 0.05f);
}

// A sky camera's colour is not cleared when the sky covers what the scene leaves; when the sky is
// not drawn, it is cleared to the background after all.
TEST_F(SceneRenderTest, ASkyCameraLeavesNoPixelAsItWasBefore)
{
    Camera& camera = Load({CameraObject({{"m_ClearFlags", "SKYBOX"}, {"m_BackgroundColor", "#204060"}}),
                           Box("Box", {0, 0, 0}, "#FFFFFF")});
    // Magenta is far from what should replace it: its distance to the background #204060 is about
    // 1.1, well over the 0.3 asked for below.
    const glm::vec3 stale(1.0f, 0.0f, 1.0f);
    for (bool skySkipped : {false, true})
    {
        // Fills the target with the stale colour, then unbinds it before the camera renders.
        Graphics::SetRenderTarget(m_Target.get());
        Graphics::ClearRenderTarget(true, true, glm::vec4(stale, 1.0f));
        Graphics::SetRenderTarget(nullptr);
        // The first flag leaves out the sky; the other two stay off.
        ForwardRenderer::SetSkipped(skySkipped, false, false);
        EXPECT_EQ(ForwardRenderer::DrawsSky(camera), !skySkipped);
        camera.Render();
        // The flags are static and would reach later renders and tests, so they are reset before
        // anything is checked.
        ForwardRenderer::SetSkipped(false, false, false);
        // A bottom corner and a spot near the top edge, both beside the box, and the centre, which
        // the box covers.
        for (const glm::ivec2 at : {glm::ivec2(2, 2), glm::ivec2(64, 125), glm::ivec2(64, 64)})
        {
            EXPECT_GT(glm::distance(PixelAt(at.x, at.y), stale), 0.3f)
                << at.x << ", " << at.y << " sky skipped " << skySkipped;
        }
        if (skySkipped)
        {
            EXPECT_NEAR(glm::distance(PixelAt(2, 2), glm::vec3(0x20, 0x40, 0x60) / 255.0f), 0.0f, 0.01f);
        }
    }
}

TEST_F(SceneRenderTest, RenderPassesRunInOrderAfterTheCameras)
{
    std::vector<std::string> ran;
    Load({CameraObject({{"m_BackgroundColor", "#FF0000"}})});
    // A late pass sees what the cameras drew; passes of equal order keep the order added.
    RenderPipeline::AddPass("Test late", RenderPipeline::c_OverlayOrder + 1, [&] { ran.push_back("late"); });
    // Added after the late pass but expected before it, which shows that the order number decides.
    // Its lambda reads the target during the frame: a red centre means the camera has already
    // cleared it.
    RenderPipeline::AddPass("Test early", RenderPipeline::c_CanvasOrder - 1, [&] {
        ran.push_back(PixelAt(64, 64).r > 0.9f ? "early after the camera" : "early before the camera");
    });
    RenderPipeline::AddPass("Test early too", RenderPipeline::c_CanvasOrder - 1, [&] { ran.push_back("early too"); });
    m_Scene->RunFrames(1);
    // Passes are registered statically and these hold references to the local list and the
    // fixture, so they must be gone before the test returns.
    RenderPipeline::RemovePass("Test late");
    RenderPipeline::RemovePass("Test early");
    RenderPipeline::RemovePass("Test early too");
    EXPECT_EQ(ran, (std::vector<std::string>{"early after the camera", "early too", "late"}));
    EXPECT_TRUE(RenderPipeline::HasPass("Cameras"));
    EXPECT_FALSE(RenderPipeline::HasPass("Test late"));
}

TEST_F(SceneRenderTest, EachRendererGetsItsOwnMaterialsOnlyWhenItAsksForThem)
{
    Load({CameraObject(), Box("A", {0, 0, 0}), Box("B", {2, 0, 0})});
    MeshRenderer& a = *m_Scene->Get().Find("A")->GetComponent<MeshRenderer>();
    MeshRenderer& b = *m_Scene->Get().Find("B")->GetComponent<MeshRenderer>();
    // Two renderers read from files have their own shared material each; share one explicitly.
    b.SetSharedMaterials(a.GetSharedMaterials());
    // Taken before the renderer is asked for its own material, and held here so that the
    // comparison below has a live object.
    const std::shared_ptr<Material> shared = a.GetSharedMaterial();
    // The first request makes the renderer's own instance; later ones must return the same.
    Material* own = a.GetMaterial();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a.GetMaterials().front().get(), own) << "asked twice, one instance";
    own->SetColor("_Color", glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(b.GetSharedMaterial(), shared);
    // Painting the instance red must leave the shared material at the grey from the file, 0xC0 /
    // 255 or about 0.753.
    EXPECT_EQ(shared->GetColor("_Color"), glm::vec4(0xC0 / 255.0f, 0xC0 / 255.0f, 0xC0 / 255.0f, 1.0f));
    EXPECT_EQ(own->GetShader(), shared->GetShader());
    // World bounds follow the transform.
    const Bounds bounds = b.GetBounds();
    EXPECT_NEAR(glm::distance(bounds.center, glm::vec3(2, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(bounds.extents, glm::vec3(0.5f)), 0.0f, 1e-5f);
}

TEST_F(SceneRenderTest, BadMaterialsAndMeshesInFilesNameTheFault)
{
    // Each material with a part of the message it must cause. The last gives a boolean to a
    // property and expects the path to it, where 0 is the material's index in the list.
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"shader", "NoSuchShader"}}, "no shader \"NoSuchShader\""},
        {{{"color", "#FFFFFF"}}, "a material needs \"shader\""},
        {{{"shader", "Standard"}, {"colour", "#FFFFFF"}}, "unknown material key \"colour\""},
        {{{"shader", "Standard"}, {"texture", "textures/none.png"}}, "no built-in texture or image file"},
        {{{"shader", "Standard"}, {"_Glossiness", true}}, "/m_Materials/0/_Glossiness"},
    };
    for (const auto& [material, expected] : cases)
    {
        json object = Box("Box", {0, 0, 0});
        object["components"][1]["m_Materials"] = json::array({material});
        // Built directly, not through the fixture's loader, which expects success and looks for a
        // camera.
        engine_test::TestScene scene(json{{"objects", json::array({object})}});
        EXPECT_FALSE(scene.Loaded()) << material.dump();
        EXPECT_NE(scene.Error().find(expected), std::string::npos) << scene.Error();
    }
    json badMesh = Box("Box", {0, 0, 0});
    badMesh["components"][0]["m_Mesh"] = {{"primitive", "cone"}};
    engine_test::TestScene scene(json{{"objects", json::array({badMesh})}});
    EXPECT_FALSE(scene.Loaded());
    EXPECT_NE(scene.Error().find("/m_Mesh: unknown primitive \"cone\""), std::string::npos) << scene.Error();
}
