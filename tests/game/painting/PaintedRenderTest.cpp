#include "PaintTestKit.h"

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Resources.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

using namespace paint_test;
using nlohmann::json;
using Velvik::PaintTarget;

namespace
{
json Paintable(const std::string& _Name, const json& _Mesh, const json& _Position, const std::string& _Color)
{
    const json material = {{"shader", "Velvik/PaintSurface"},
                           {"color", _Color},
                           {"_Glossiness", 0.2},
                           {"_SplatColor1", "#1F5BFF"},
                           {"_SplatColor2", "#FF2B2B"}};
    return {{"name", _Name},
            {"transform", {{"position", _Position}}},
            {"components", json::array({{{"type", "MeshFilter"}, {"m_Mesh", _Mesh}},
                                        {{"type", "MeshRenderer"}, {"m_Materials", json::array({material})}},
                                        {{"type", "MeshCollider"}},
                                        {{"type", "PaintTarget"}, {"PaintAllSplats", true}}})}};
}

struct Counts
{
    int blue = 0;
    int red = 0;
};

Counts CountColours(const std::vector<glm::u8vec4>& _Pixels)
{
    Counts counts;
    for (const glm::u8vec4& p : _Pixels)
    {
        counts.blue += p.b > p.r + 80 && p.b > p.g + 40;
        counts.red += p.r > p.b + 80 && p.r > p.g + 80;
    }
    return counts;
}

// The game's own renderer draws painted objects in both colours over their base look. The
// picture is kept as painted.png in the build folder.
TEST_F(PaintFixture, TheForwardRendererShowsBothColoursOnPaintedObjects)
{
    const json objects = json::array(
        {{{"name", "Light"},
          {"transform", {{"rotation", {50, -30, 0}}}},
          {"components", json::array({{{"type", "Light"}, {"m_Intensity", 1.0}}})}},
         {{"name", "RenderSettings"}, {"components", json::array({{{"type", "RenderSettings"}}})}},
         {{"name", "Eye"},
          {"transform", {{"position", {0, 7, -10}}, {"rotation", {35, 0, 0}}}},
          {"components", json::array({{{"type", "Camera"}, {"m_FieldOfView", 50}, {"m_ClearFlags", "SKYBOX"}}})}},
         Paintable("Floor", {{"primitive", "plane"}, {"size", {12, 12}}}, {0, 0, 0}, "#C8BFA8"),
         Paintable("Crate", {{"primitive", "box"}, {"size", {2, 2, 2}}}, {-2, 1, 0}, "#B08A5A"),
         Paintable("Ball", {{"primitive", "sphere"}, {"radius", 1.2}}, {2, 1.2, 0.5}, "#E8E4DC")});
    ASSERT_TRUE(m_Scene->Reload({{"objects", objects}})) << m_Scene->Error();
    auto target = std::make_shared<engine::RenderTexture>(640, 480, engine::RenderTextureFormat::RGBA8, false, true);
    engine::Camera& eye = *Scene().Find("Eye")->GetComponent<engine::Camera>();
    eye.SetTargetTexture(target);
    RunFrames(1);
    eye.Render();
    const Counts before = CountColours(target->ReadTexels32());

    // Blue rains on the left half, red on the right; the crate's top and the ball are hit too.
    Velvik::Brush brush;
    brush.splatTexture = engine::Resources::GetTexture("splats");
    brush.splatsX = brush.splatsY = 4;
    brush.splatScale = 1.6f;
    engine::Random::InitState(5);
    PaintTarget* floor = Scene().Find("Floor")->GetComponent<PaintTarget>();
    for (float x = -5.5f; x <= 5.5f; x += 0.9f)
        for (float z = -5.5f; z <= 5.5f; z += 0.9f)
        {
            brush.splatChannel = x < 0.0f ? 0 : 1;
            PaintTarget::PaintObject(floor, {x + engine::Random::Range(-0.3f, 0.3f), 0, z}, {0, 1, 0}, brush);
        }
    brush.splatChannel = 0;
    for (const glm::vec3& at : {glm::vec3(-2.5f, 2, -0.5f), glm::vec3(-1.5f, 2, 0.5f), glm::vec3(-2, 2, 0)})
        PaintTarget::PaintObject(Scene().Find("Crate")->GetComponent<PaintTarget>(), at, {0, 1, 0}, brush);
    brush.splatChannel = 1;
    PaintTarget::PaintLine({2, 6, -4}, {2, 1.2f, 0.5f}, brush);
    RunFrames(1);
    eye.Render();
    std::vector<glm::u8vec4> pixels = target->ReadTexels32();
    const Counts after = CountColours(pixels);

    const int total = 640 * 480;
    EXPECT_LT(before.blue + before.red, total / 200);
    EXPECT_GT(after.blue, total / 20);
    EXPECT_GT(after.red, total / 20);

    // PNG rows run top down, GL rows bottom up.
    std::vector<glm::u8vec4> flipped(pixels.size());
    for (int y = 0; y < 480; ++y)
        std::copy_n(pixels.begin() + (479 - y) * 640, 640, flipped.begin() + y * 640);
    const char* build = std::getenv("PA_BUILD_DIR");
    const std::filesystem::path path = std::filesystem::path(build ? build : ".") / "painted.png";
    EXPECT_NE(stbi_write_png(path.c_str(), 640, 480, 4, flipped.data(), 640 * 4), 0) << path;
}
} // namespace
