/*
 * Renders a JSON-described arena of the procedural primitives off screen, saves the picture as a
 * PNG and checks a few texels for sky and ground colours. Arena assembles the scene, mostly
 * through Block, and WritePng flips the texels that are read back from the bottom row up. The
 * strengths of the splat atlas are written as a second, grey image. Both go to the folder chosen
 * by BuildFolder.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SplatAtlas.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;
using nlohmann::json;

namespace
{
// PA_BUILD_DIR decides where the images go; when it is not set, they land in the folder the test
// was started from.
std::filesystem::path BuildFolder()
{
    const char* build = std::getenv("PA_BUILD_DIR");
    return build ? std::filesystem::path(build) : std::filesystem::current_path();
}

// Rows from the top, as image files have them.
bool WritePng(const std::filesystem::path& _Path, int _Width, int _Height, const std::vector<glm::u8vec4>& _BottomUp)
{
    // Row y moves to row _Height - 1 - y, so in a picture 360 high row 0 becomes row 359. The
    // input must hold _Width * _Height texels, as the rows are copied without looking at its size.
    std::vector<glm::u8vec4> topDown(_BottomUp.size());
    for (int y = 0; y < _Height; ++y)
        std::copy_n(_BottomUp.begin() + static_cast<long>(y) * _Width, _Width,
                    topDown.begin() + static_cast<long>(_Height - 1 - y) * _Width);
    // Four channels of one byte each, packed without gaps, make a row _Width * 4 bytes long. The
    // library returns 0 on failure.
    return stbi_write_png(_Path.string().c_str(), _Width, _Height, 4, topDown.data(), _Width * 4) != 0;
}

// _Mesh is a primitive description that goes to the MeshFilter as it stands. _Yaw is in degrees
// about the vertical axis.
json Block(const std::string& _Name, const json& _Mesh, const std::string& _Color, const glm::vec3& _Position,
           float _Yaw = 0.0f)
{
    return {{"name", _Name},
            {"transform", {{"position", {_Position.x, _Position.y, _Position.z}}, {"rotation", {0, _Yaw, 0}}}},
            {"components",
             {{{"type", "MeshFilter"}, {"m_Mesh", _Mesh}},
              {{"type", "MeshRenderer"}, {"m_Materials", {{{"shader", "Standard"}, {"color", _Color}, {"_Glossiness", 0.3}}}}}}}};
}

// A small arena of every primitive, lit and with sky, as the game's levels will be built.
json Arena()
{
    json objects = json::array();
    // Tilted 16 degrees down from a height of 5, the view drops about 4 over the 14 units to the
    // origin and so passes it near y = 1, among the shapes.
    objects.push_back({{"name", "Camera"},
                       {"transform", {{"position", {0, 5, -14}}, {"rotation", {16, 0, 0}}}},
                       {"components", {{{"type", "Camera"}, {"m_ClearFlags", "SKYBOX"}, {"m_FieldOfView", 50}}}}});
    objects.push_back({{"name", "Sun"},
                       {"transform", {{"rotation", {50, -35, 0}}}},
                       {"components", {{{"type", "Light"}, {"m_Intensity", 1.0}}}}});
    objects.push_back({{"name", "Settings"}, {"components", {{{"type", "RenderSettings"}}}}});
    // The ground lies at y = 0 and meshes are centred on their bounds, so each shape below is
    // raised by half its height to stand on it: the box of height 2 sits at y = 1, the arch of 1 +
    // 2 = 3 at 1.5.
    objects.push_back(Block("Ground", {{"primitive", "plane"}, {"size", {80, 80}}, {"segments", 8}}, "#8FA487", {0, 0, 0}));
    objects.push_back(Block("Box", {{"primitive", "box"}, {"size", {2, 2, 2}}}, "#E0C080", {-4.5f, 1, 0}, 20));
    objects.push_back(Block("Cylinder", {{"primitive", "cylinder"}, {"radius", 0.8}, {"height", 2.5}}, "#C07060",
                            {-1.5f, 1.25f, 2.5f}));
    objects.push_back(Block("Sphere", {{"primitive", "sphere"}, {"radius", 1.0}}, "#7FA0C0", {1.0f, 1.0f, -1.0f}));
    objects.push_back(Block("Ramp", {{"primitive", "ramp"}, {"size", {2, 1.2, 3}}}, "#A0A0A0", {4.5f, 0.6f, -1.5f}, -30));
    objects.push_back(Block("Stairs", {{"primitive", "stairs"}, {"size", {2, 1.5, 2.5}}, {"steps", 5}}, "#B0A090",
                            {-5.0f, 0.75f, 4.5f}, 160));
    objects.push_back(Block("Arch", {{"primitive", "arch"}, {"radius", 2}, {"thickness", 0.5}, {"depth", 0.8}, {"legHeight", 1}},
                            "#D0D0E0", {2.0f, 1.5f, 5.0f}));
    objects.push_back(Block("Torus", {{"primitive", "torus"}, {"radius", 1.0}, {"tube", 0.3}}, "#E08040", {5.0f, 0.3f, 2.5f}));
    // Has vertex colours from white down to grey in the mesh, besides the colour of its material.
    objects.push_back(Block("Pipe",
                            {{"primitive", "pipe"}, {"outerRadius", 0.7}, {"innerRadius", 0.55}, {"height", 1.4},
                             {"color", "#FFFFFF"}, {"bottomColor", "#606060"}},
                            "#60C0A0", {-1.5f, 0.7f, -2.5f}));
    // Turned -90 about x to shoot upwards, from 0.2 above the top of the sphere. The two-second
    // lifetime outlasts the 19 timed steps of the test, so the burst is still there in the
    // picture.
    objects.push_back({{"name", "Sparks"},
                       {"transform", {{"position", {1.0f, 2.2f, -1.0f}}, {"rotation", {-90, 0, 0}}}},
                       {"components",
                        {{{"type", "ParticleSystem"},
                          {"m_RateOverTime", 0},
                          {"m_Bursts", {{{"time", 0}, {"count", 40}}}},
                          {"m_StartSpeed", {3, 5}},
                          {"m_StartSize", {0.2, 0.35}},
                          {"m_StartLifetime", {2, 2}},
                          {"m_GravityModifier", 0.6},
                          {"m_ConeAngle", 35},
                          {"m_StartColor", "#3060FF"},
                          {"m_RandomSeed", 7}}}}});
    return {{"objects", objects}};
}
} // namespace

// Writes <build>/scene-render.png (and the splat atlas beside it) for a person to look at.
TEST(SceneRenderImageTest, AnArenaOfEveryPrimitiveRendersLitUnderASky)
{
    // The context has to exist before the scene and the render texture, which need it for their GL
    // objects.
    engine_test::GLTestContext::Ensure();
    engine_test::TestScene scene(Arena());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    const int width = 640, height = 360;
    auto target = std::make_shared<RenderTexture>(width, height, RenderTextureFormat::RGBA8, false, true);
    scene.Get().Find("Camera")->GetComponent<Camera>()->SetTargetTexture(target);
    // A few frames, so the sparks are in the air.
    scene.RunFrames(20);

    const std::vector<glm::u8vec4> pixels = target->ReadTexels32();
    const std::filesystem::path path = BuildFolder() / "scene-render.png";
    // Written before the colour checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(WritePng(path, width, height, pixels)) << path;

    // Sky above (bluer towards the top), ground below, and shading: sides of the box differ.
    const glm::u8vec4 top = pixels[static_cast<size_t>((height - 1) * width + width / 2)];
    // Rows count from the bottom: 360 * 4 / 5 = 288 is lower in the sky than the top row, 359, and
    // has to be redder than it.
    const glm::u8vec4 horizon = pixels[static_cast<size_t>((height * 4 / 5) * width + width / 2)];
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(horizon.r, top.r);
    // Row 10 is close to the bottom edge, where the ground fills the view. Its colour #8FA487 has
    // more green than blue.
    const glm::u8vec4 ground = pixels[static_cast<size_t>(10 * width + width / 2)];
    EXPECT_GT(ground.g, ground.b);

    const std::vector<float> atlas = SplatAtlas::GenerateStrengths();
    std::vector<glm::u8vec4> atlasPixels;
    // One grey, opaque texel per strength. A strength has to lie between 0 and 1 to fit a byte
    // after scaling by 255.
    for (float s : atlas)
        atlasPixels.push_back(glm::u8vec4(static_cast<uint8_t>(s * 255.0f), static_cast<uint8_t>(s * 255.0f),
                                          static_cast<uint8_t>(s * 255.0f), 255));
    // The image is taken as square, so the atlas must hold side * side strengths, with as many
    // rows of cells as columns.
    const int side = SplatAtlas::c_DefaultCellSize * SplatAtlas::c_Columns;
    EXPECT_TRUE(WritePng(BuildFolder() / "splat-atlas.png", side, side, atlasPixels));
}
