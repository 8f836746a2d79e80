/*
 * Plays four splash effects in a small arena described as JSON and checks that each shows enough
 * pixels of its own paint colour. The effect manager's object is taken out of the game's scene
 * file and placed beside a floor, a crate, a light and two cameras. Each camera draws into its own
 * off-screen texture, read back after 4, 12 and 28 frames. Only the first camera's view at frame
 * 12 is measured; all the readings are joined into one picture.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "game/effects/FXManager.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using nlohmann::json;

namespace
{
std::filesystem::path BuildFolder()
{
    // With the variable unset, the picture goes to the directory the test is run from.
    const char* build = std::getenv("PA_BUILD_DIR");
    return build ? std::filesystem::path(build) : std::filesystem::current_path();
}

// The game's own effect manager, as the scene "Game" sets it up.
json GameFXManager()
{
    json game;
    std::string error;
    if (!engine::AssetDatabase::ReadJson("scenes/Game.json", game, error))
        return {{"error", error}};
    // A file without "objects" gives a null here, so the loop runs zero times and the error below
    // is returned. The test looks for that "error" key before it builds the scene.
    for (const json& object : game["objects"])
        if (object.value("name", "") == "FXManager")
            return object;
    return {{"error", "no FXManager in scenes/Game.json"}};
}

json Block(const std::string& _Name, const json& _Mesh, const std::string& _Color, const glm::vec3& _Position)
{
    return {{"name", _Name},
            {"transform", {{"position", {_Position.x, _Position.y, _Position.z}}}},
            {"components",
             {{{"type", "MeshFilter"}, {"m_Mesh", _Mesh}},
              {{"type", "MeshRenderer"},
               {"m_Materials", {{{"shader", "Standard"}, {"color", _Color}, {"_Glossiness", 0.15}}}}}}}};
}

// An arena floor seen from where the game's camera circles: height 13, 22 back, looking at the centre.
json Arena(const json& _Manager)
{
    // Aims the camera at the origin: atan2(13, 22) is about 30.6 degrees, and a positive pitch
    // looks down.
    const float pitch = glm::degrees(std::atan2(13.0f, 22.0f));
    return {{"objects",
             {{{"name", "Camera"},
               {"transform", {{"position", {0, 13, -22}}, {"rotation", {pitch, 0, 0}}}},
               {"components", {{{"type", "Camera"}, {"m_ClearFlags", "SKYBOX"}, {"m_FieldOfView", 62}}}}},
              {{"name", "CloseUp"},
               {"transform", {{"position", {0, 7.5, -10.5}}, {"rotation", {34, 0, 0}}}},
               {"components", {{{"type", "Camera"}, {"m_ClearFlags", "SKYBOX"}, {"m_FieldOfView", 62}}}}},
              {{"name", "Sun"},
               {"transform", {{"rotation", {50, -30, 0}}}},
               {"components", {{{"type", "Light"}, {"m_Intensity", 1.0}}}}},
              {{"name", "Settings"}, {"components", {{{"type", "RenderSettings"}}}}},
              Block("Floor", {{"primitive", "plane"}, {"size", {16, 16}}}, "#C6B898", {0, 0, 0}),
              Block("Crate", {{"primitive", "box"}, {"size", {2, 2, 2}}}, "#B8A889", {0, 1, 3}),
              _Manager}}};
}

struct Splash
{
    const char* key;
    glm::vec3 place;
    bool blue;
};
// The order matters: the test compares entry 2 with 0 and 3 with 1, a big splash with the small
// one of the same colour.
const Splash c_Splashes[] = {{"SplashBlue", {-4.0f, 0.0f, -3.0f}, true},
                             {"SplashRed", {4.0f, 0.0f, -3.0f}, false},
                             {"BigSplashBlue", {-4.5f, 0.0f, 4.5f}, true},
                             {"BigSplashRed", {4.5f, 0.0f, 4.5f}, false}};

// Pixels of the splash's paint colour in a square about its place on screen.
int PaintPixels(const std::vector<glm::u8vec4>& _Pixels, int _Size, const glm::vec2& _Centre, int _Half, bool _Blue)
{
    int count = 0;
    // Both ends are included, so a half size of 40 scans 81 by 81, or 6561 pixels.
    for (int y = static_cast<int>(_Centre.y) - _Half; y <= static_cast<int>(_Centre.y) + _Half; ++y)
        for (int x = static_cast<int>(_Centre.x) - _Half; x <= static_cast<int>(_Centre.x) + _Half; ++x)
        {
            if (x < 0 || y < 0 || x >= _Size || y >= _Size)
                continue;
            const glm::ivec4 p(_Pixels[static_cast<size_t>(y * _Size + x)]);
            // The paint channel must lead by a margin, so pale surfaces don't count: the floor's
            // own colour 198, 184, 152 has red just 46 above blue, short of the 90 needed.
            if (_Blue ? (p.b > p.r + 90 && p.b > p.g + 40) : (p.r > p.b + 90 && p.r > p.g + 70))
                ++count;
        }
    return count;
}
} // namespace

// Writes <build>/splashes.png for a person to look at: the four splashes at three moments of
// their life (top to bottom), from the game's camera (left) and closer (right).
TEST(SplashImageTest, TheFourSplashesBurstInTheirPaintColours)
{
    engine_test::GLTestContext::Ensure();
    const json manager = GameFXManager();
    ASSERT_FALSE(manager.contains("error")) << manager.dump();
    engine_test::TestScene scene(Arena(manager));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    const int size = 600;
    auto target = std::make_shared<engine::RenderTexture>(size, size, engine::RenderTextureFormat::RGBA8, false, true);
    engine::Camera& camera = *scene.Get().Find("Camera")->GetComponent<engine::Camera>();
    camera.SetTargetTexture(target);
    auto closeUp = std::make_shared<engine::RenderTexture>(size, size, engine::RenderTextureFormat::RGBA8, false, true);
    scene.Get().Find("CloseUp")->GetComponent<engine::Camera>()->SetTargetTexture(closeUp);
    scene.RunFrames(2);

    game::FXManager* effects = game::FXManager::Instance();
    ASSERT_NE(effects, nullptr);
    // glm takes w first, so this is the identity rotation.
    for (const Splash& splash : c_Splashes)
        effects->PlayFX(splash.key, splash.place, glm::quat(1, 0, 0, 0));

    // Frames after the play at which a row is taken: the burst, the spread, the fall.
    const int moments[] = {4, 12, 28};
    std::vector<glm::u8vec4> sheet;
    int done = 0;
    for (int moment : moments)
    {
        // The moments count from the play, so just the difference is run: 4, then 8, then 16
        // frames. They must stay in rising order.
        scene.RunFrames(moment - done);
        done = moment;
        const std::vector<glm::u8vec4> pixels = target->ReadTexels32();
        const std::vector<glm::u8vec4> near = closeUp->ReadTexels32();
        if (moment == 12)
        {
            int paint[4];
            for (int i = 0; i < 4; ++i)
            {
                // Measured half a unit above the splash's place; the z of the result is dropped
                // when it becomes a vec2.
                const glm::vec3 screen = camera.WorldToScreenPoint(c_Splashes[i].place + glm::vec3(0, 0.5f, 0));
                paint[i] = PaintPixels(pixels, size, screen, 40, c_Splashes[i].blue);
                EXPECT_GT(paint[i], 150) << c_Splashes[i].key;
            }
            // The big ones cover more, though they are further away.
            EXPECT_GT(paint[2], paint[0]);
            EXPECT_GT(paint[3], paint[1]);
        }
        // Rows from the top, as image files have them; each moment below the one before.
        for (int y = size - 1; y >= 0; --y)
            for (const std::vector<glm::u8vec4>* view : {&pixels, &near})
                sheet.insert(sheet.end(), view->begin() + static_cast<long>(y) * size,
                             view->begin() + static_cast<long>(y + 1) * size);
    }
    const std::filesystem::path path = BuildFolder() / "splashes.png";
    // Three moments of 600 rows give 1800 rows, each 1200 pixels wide as the two views lie side by
    // side. The last argument below is the row length in bytes, 4800.
    const int rows = static_cast<int>(std::size(moments)) * size;
    ASSERT_NE(stbi_write_png(path.string().c_str(), 2 * size, rows, 4, sheet.data(), 2 * size * 4), 0) << path;
}
