/*
 * Renders painted scenes through the engine's camera and checks, by counting pixels, that both
 * paint colours show. Each test describes its objects as JSON, loads them with Reload, queues
 * splats, runs a frame so that they reach the paint textures, then renders into an off-screen
 * RenderTexture and reads it back. CountColours turns the pixels into two totals for the
 * thresholds, and WritePng keeps the same pixels as a picture for a person to look at. Seeding
 * engine::Random before the first splat keeps the scattered positions the same from run to run.
 */
#include "PaintTestKit.h"

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Resources.h"
#include "game/projectiles/Projectile.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace paint_test;
using nlohmann::json;
using Velvik::PaintTarget;

namespace
{
// The collider entry names no mesh of its own, and the two splat colours are chosen to be far from
// the pale base colours, which is what lets CountColours tell paint from surface.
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

// PNG rows run top down, GL rows bottom up.
bool WritePng(const std::filesystem::path& _Path, const std::vector<glm::u8vec4>& _Pixels, int _Width, int _Height)
{
    // Output row y comes from input row _Height - 1 - y, so with 480 rows row 0 takes row 479.
    // _Pixels must hold at least _Width * _Height texels.
    std::vector<glm::u8vec4> flipped(_Pixels.size());
    for (int y = 0; y < _Height; ++y)
        std::copy_n(_Pixels.begin() + (_Height - 1 - y) * _Width, _Width, flipped.begin() + y * _Width);
    // The last argument is the byte length of a row: four bytes a pixel, 2560 for a width of 640.
    // The writer returns zero on failure.
    return stbi_write_png(_Path.c_str(), _Width, _Height, 4, flipped.data(), _Width * 4) != 0;
}

std::filesystem::path BuildFolder()
{
    // getenv gives null when the variable is unset, and the pictures then go to the current
    // directory.
    const char* build = std::getenv("PA_BUILD_DIR");
    return build ? build : ".";
}

struct Counts
{
    int blue = 0;
    int red = 0;
};

// The byte channels are promoted to int before the margins are added, so p.r + 80 cannot wrap.
// Blue paint #1F5BFF is (31, 91, 255): 255 beats 111 and 131, so it counts. The floor's #C8BFA8 is
// (200, 191, 168) and counts as neither. No pixel can be both, since blue and red would each have
// to exceed the other by 80.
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
    // Counted before any splat is queued, as proof that the sky, light and base colours do not
    // pass for paint by themselves.
    const Counts before = CountColours(target->ReadTexels32());

    // Blue rains on the left half, red on the right; the crate's top and the ball are hit too.
    Velvik::Brush brush;
    brush.splatTexture = engine::Resources::GetTexture("splats");
    brush.splatsX = brush.splatsY = 4;
    brush.splatScale = 1.6f;
    // Both the jitter below and the draws made inside PaintObject come from this generator.
    engine::Random::InitState(5);
    PaintTarget* floor = Scene().Find("Floor")->GetComponent<PaintTarget>();
    // Steps of 0.9 from -5.5 end at 5.3, giving 13 by 13 splats. The channel follows the
    // unjittered x, so the seven columns up to -0.1 are blue and the other six red, even where the
    // jitter carries a splat over the middle.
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
    // The line ends at the ball's centre, so it has to cross the ball's surface on the way.
    PaintTarget::PaintLine({2, 6, -4}, {2, 1.2f, 0.5f}, brush);
    // The splats are only queued so far; without this frame the second picture would still show
    // bare surfaces.
    RunFrames(1);
    eye.Render();
    std::vector<glm::u8vec4> pixels = target->ReadTexels32();
    const Counts after = CountColours(pixels);

    // Of 307200 pixels, fewer than 1536 may look painted beforehand, and each colour needs more
    // than 15360 afterwards.
    const int total = 640 * 480;
    EXPECT_LT(before.blue + before.red, total / 200);
    EXPECT_GT(after.blue, total / 20);
    EXPECT_GT(after.red, total / 20);

    const std::filesystem::path path = BuildFolder() / "painted.png";
    EXPECT_TRUE(WritePng(path, pixels, 640, 480)) << path;
}

// Stairs and a column under the game's light, shot at as in play: each bullet's ray meets a
// surface and every paintable object within its radius takes a splat with the hit's normal. Both
// colours must show on each close-up; the pictures are kept as paint-closeup-stairs.png and
// paint-closeup-cylinder.png in the build folder.
TEST_F(PaintFixture, CloseUpsOfShotsOnStairsAndAColumn)
{
    const json objects = json::array(
        {{{"name", "Light"},
          {"transform", {{"rotation", {50, -30, 0}}}},
          {"components", json::array({{{"type", "Light"}, {"m_Intensity", 1.0}}})}},
         {{"name", "RenderSettings"}, {"components", json::array({{{"type", "RenderSettings"}}})}},
         {{"name", "Eye"},
          {"components", json::array({{{"type", "Camera"}, {"m_FieldOfView", 45}, {"m_ClearFlags", "SKYBOX"}}})}},
         Paintable("Floor", {{"primitive", "plane"}, {"size", {9.333, 9.333}}}, {0, 0, 0}, "#C8D6E8"),
         Paintable("Stairs", {{"primitive", "stairs"}, {"size", {6, 2, 4}}, {"steps", 4}}, {-1.2, 1, 0}, "#AFC3DD"),
         Paintable("Column", {{"primitive", "cylinder"}, {"radius", 0.8}, {"height", 5.2}, {"segments", 20}},
                   {3.2, 2.6, 0.5}, "#A9B4C2")});
    ASSERT_TRUE(m_Scene->Reload({{"objects", objects}})) << m_Scene->Error();
    RunFrames(1);

    // Blue from the front, red from the back; aim points scattered over the stairs and the column.
    engine::Random::InitState(21);
    Velvik::Brush brush = game::Projectile::MakeBrush(2.2f, 0);
    auto shoot = [&](const glm::vec3& _From, const glm::vec3& _Aim, int _Channel)
    {
        // The brush is shared by all shots through the reference capture, so the channel has to be
        // set again on each call; the 0 given to MakeBrush never reaches a splat.
        brush.splatChannel = _Channel;
        const glm::vec3 direction = glm::normalize(_Aim - _From);
        // A ray that meets nothing within 100 units yields an empty optional, and that shot paints
        // nothing.
        if (const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(_From, direction, 100.0f))
            game::Projectile::PaintCollidersAround(hit->point, 1.0f, hit->normal, brush,
                                                   game::PaintTally::Source::BULLET);
    };
    // Each pass fires one shot from either side at the same aim point. Every third pass swaps the
    // colours, so the front gets 19 blue and 9 red shots and both colours can appear on the faces
    // the camera sees.
    for (int i = 0; i < 28; ++i)
    {
        const glm::vec3 aim(engine::Random::Range(-4.2f, 1.8f), engine::Random::Range(0.0f, 2.0f),
                            engine::Random::Range(-2.5f, 2.0f));
        shoot({-1.0f + engine::Random::Range(-6.0f, 6.0f), 9.0f, -14.0f}, aim, i % 3 == 2 ? 1 : 0);
        shoot({-1.0f + engine::Random::Range(-6.0f, 6.0f), 9.0f, 14.0f}, aim, i % 3 == 2 ? 0 : 1);
    }
    for (int i = 0; i < 16; ++i)
    {
        const glm::vec3 aim(3.2f, engine::Random::Range(0.3f, 5.0f), 0.5f);
        const float turn = engine::Random::Range(-1.4f, 1.4f);
        // A turn of 0 puts the shooter 14 units towards -z and 5.6 above the aim point; the limit
        // of 1.4 radians keeps it on the -z side, which the column's camera faces.
        const glm::vec3 from = aim + glm::vec3(std::sin(turn), 0.4f, -std::cos(turn)) * 14.0f;
        shoot(from, aim + glm::vec3(engine::Random::Range(-0.6f, 0.6f), 0.0f, 0.0f), i % 2);
    }
    RunFrames(1);

    struct View
    {
        const char* file;
        glm::vec3 position;
        glm::vec3 look;
    };
    const View views[] = {{"paint-closeup-stairs.png", {-4.6f, 5.2f, -8.2f}, {-1.2f, 0.9f, -0.4f}},
                          {"paint-closeup-cylinder.png", {1.0f, 3.6f, -5.4f}, {3.2f, 2.4f, 0.5f}}};
    constexpr int c_Width = 1080;
    constexpr int c_Height = 810;
    auto target =
        std::make_shared<engine::RenderTexture>(c_Width, c_Height, engine::RenderTextureFormat::RGBA8, false, true);
    engine::GameObject& eyeObject = *Scene().Find("Eye");
    engine::Camera& eye = *eyeObject.GetComponent<engine::Camera>();
    eye.SetTargetTexture(target);
    for (const View& view : views)
    {
        // The position comes first because LookAt derives the rotation from where the object
        // stands.
        eyeObject.GetTransform().SetPosition(view.position);
        eyeObject.GetTransform().LookAt(view.look);
        eye.Render();
        // Both views share one render texture, so the pixels are copied out before the next pass
        // draws over them.
        const std::vector<glm::u8vec4> pixels = target->ReadTexels32();
        const Counts counts = CountColours(pixels);
        // One percent of 1080 by 810 is 8748 pixels. The checks do not stop the test, so the
        // picture is written even when a colour is too scarce.
        EXPECT_GT(counts.blue, c_Width * c_Height / 100) << view.file;
        EXPECT_GT(counts.red, c_Width * c_Height / 100) << view.file;
        const std::filesystem::path path = BuildFolder() / view.file;
        EXPECT_TRUE(WritePng(path, pixels, c_Width, c_Height)) << path;
    }
}
} // namespace
