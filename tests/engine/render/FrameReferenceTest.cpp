// A fixed frame of lit geometry under the sky, seeded particles and a canvas over them, compared
// with a reference image recorded from an earlier renderer: changes to how a frame is drawn
// (the order of passes, cheaper shaders, batching) must not change what it shows.
//
// To record the reference again after a change of look that is meant: run this test with
// PA_RECORD_FRAME_REFERENCE=1 and commit tests/engine/render/data/frame-reference.png.
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UIRenderer.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;
using nlohmann::json;

namespace
{
// A quarter of the canvas's 1080 by 1920 in each direction. TopDown, WritePng and the comparison
// loop take their sizes from these two constants, so a change here needs a newly recorded
// reference.
constexpr int c_Width = 270;
constexpr int c_Height = 480;
// Channel steps of 255 a pixel may differ by without counting as changed, and the share of
// pixels that may change (edges where rasterisation of a cheaper sum lands a step apart).
constexpr int c_PixelTolerance = 6;
// Of 129600 pixels this allows 388, as 388.8 is cut down to a whole number.
constexpr double c_ChangedShare = 0.003;

std::filesystem::path ReferencePath()
{
    // The path starts at the source folder fixed when the test is built, so it does not depend on
    // where the test runs, and recording overwrites the picture in the source tree.
    return std::filesystem::path(PA_SOURCE_DIR) / "tests/engine/render/data/frame-reference.png";
}

std::filesystem::path BuildFolder()
{
    // Null when the variable is not set, in which case the picture goes to the working folder.
    const char* build = std::getenv("PA_BUILD_DIR");
    return build ? std::filesystem::path(build) : std::filesystem::current_path();
}

json Block(const std::string& _Name, const json& _Mesh, const std::string& _Color, const glm::vec3& _Position,
           float _Yaw, float _Gloss)
{
    // The mesh description is passed through as it is, so a caller can name any primitive with its
    // own parameters. Yaw turns the object about the vertical axis.
    return {{"name", _Name},
            {"transform", {{"position", {_Position.x, _Position.y, _Position.z}}, {"rotation", {0, _Yaw, 0}}}},
            {"components",
             {{{"type", "MeshFilter"}, {"m_Mesh", _Mesh}},
              {{"type", "MeshRenderer"},
               {"m_Materials", {{{"shader", "Standard"}, {"color", _Color}, {"_Glossiness", _Gloss}}}}}}}};
}

json Element(const std::string& _Name, const json& _Rect, json _Components, json _Children = json::array())
{
    // The rectangle comes first, and the other components follow in the order given. They are
    // moved out of a parameter taken by value, so the caller's JSON is untouched.
    json components = {_Rect};
    for (json& c : _Components)
        components.push_back(std::move(c));
    return {{"name", _Name}, {"components", components}, {"children", std::move(_Children)}};
}

json Rect(glm::vec2 _Anchor, glm::vec2 _Position, glm::vec2 _Size)
{
    // Both anchors are the same point of the parent, such as (0.5, 1) for the middle of its top
    // edge, so the element keeps its given size instead of stretching.
    return {{"type", "RectTransform"},
            {"m_AnchorMin", {_Anchor.x, _Anchor.y}},
            {"m_AnchorMax", {_Anchor.x, _Anchor.y}},
            {"m_AnchoredPosition", {_Position.x, _Position.y}},
            {"m_SizeDelta", {_Size.x, _Size.y}}};
}

// A portrait frame as the game's: a floor that ends before the horizon, shapes in the middle,
// sky above and beside them, a HUD of bars and round buttons with text.
json Frame()
{
    json objects = json::array();
    // The view is pitched 26 degrees down with half its 62 degree field above the centre, so its
    // top edge looks 5 degrees above the horizontal. That keeps a strip of sky in the picture
    // beyond the floor's far edge.
    objects.push_back({{"name", "Camera"},
                       {"transform", {{"position", {0, 9, -16}}, {"rotation", {26, 0, 0}}}},
                       {"components", {{{"type", "Camera"}, {"m_ClearFlags", "SKYBOX"}, {"m_FieldOfView", 62}}}}});
    objects.push_back({{"name", "Sun"},
                       {"transform", {{"rotation", {50, -35, 0}}}},
                       {"components", {{{"type", "Light"}, {"m_Intensity", 1.0}}}}});
    objects.push_back({{"name", "Settings"}, {"components", {{{"type", "RenderSettings"}}}}});
    // The shapes that follow rest on this floor at height 0, each raised by half its own height:
    // the box of 3 to 1.5, the cylinder of 4 to 2, the sphere by its radius of 1.2.
    objects.push_back(Block("Floor", {{"primitive", "plane"}, {"size", {16, 16}}}, "#D8E0EC", {0, 0, 0}, 0, 0));
    objects.push_back(Block("Box", {{"primitive", "box"}, {"size", {3, 3, 3}}}, "#E0C080", {-3.5f, 1.5f, 0}, 20, 0.3f));
    objects.push_back(Block("Cylinder", {{"primitive", "cylinder"}, {"radius", 0.8}, {"height", 4}, {"segments", 20}},
                            "#C07060", {3.5f, 2, 2.5f}, 0, 0));
    objects.push_back(
        Block("Sphere", {{"primitive", "sphere"}, {"radius", 1.2}}, "#7FA0C0", {1.5f, 1.2f, -3}, 0, 0.5f));
    objects.push_back(
        Block("Ramp", {{"primitive", "ramp"}, {"size", {3, 1.5, 4}}}, "#A0A0A0", {-4, 0.75f, -4.5f}, -30, 0));
    objects.push_back(
        Block("Torus", {{"primitive", "torus"}, {"radius", 1.5}, {"tube", 0.4}}, "#3060E0", {0, 0.4f, 1}, 0, 0.3f));
    // A single burst of 40 sparks starts just above the sphere, whose top is at 2.4, and is turned
    // to fly upwards. The rate of 0 adds none later, and the fixed seed makes the random speeds
    // and sizes the same in each run, without which no reference could match.
    objects.push_back({{"name", "Sparks"},
                       {"transform", {{"position", {1.5f, 2.6f, -3}}, {"rotation", {-90, 0, 0}}}},
                       {"components",
                        {{{"type", "ParticleSystem"},
                          {"m_RateOverTime", 0},
                          {"m_Bursts", {{{"time", 0}, {"count", 40}}}},
                          {"m_StartSpeed", {3, 5}},
                          {"m_StartSize", {0.2, 0.35}},
                          {"m_StartLifetime", {2, 2}},
                          {"m_GravityModifier", 0.6},
                          {"m_ConeAngle", 35},
                          {"m_StartColor", "#E03040"},
                          {"m_RandomSeed", 7}}}}});

    // A corner radius of half the height gives round ends: 45 of 90, and 35 of 70 for the fill.
    // The fill is 20 units smaller each way, which leaves a rim of 10, and it is cut to 0.6 of its
    // width.
    const json bar = Element("Bar", Rect({0.5f, 1.0f}, {0, -160}, {900, 90}),
                             {{{"type", "Image"}, {"m_Color", "#1C2233"}, {"m_CornerRadius", 45}}},
                             {Element("Fill", Rect({0.5f, 0.5f}, {0, 0}, {880, 70}),
                                      {{{"type", "Image"},
                                        {"m_Color", "#3A8CFF"},
                                        {"m_CornerRadius", 35},
                                        {"m_Gradient", 0.2},
                                        {"m_FillMethod", "HORIZONTAL"},
                                        {"m_FillAmount", 0.6}}})});
    const json title = Element("Title", Rect({0.5f, 1.0f}, {0, -300}, {900, 120}),
                               {{{"type", "Text"},
                                 {"m_Text", "LEVEL 3"},
                                 {"m_Bold", true},
                                 {"m_FontSize", 90},
                                 {"m_Alignment", "MIDDLE_CENTER"},
                                 {"m_OutlineWidth", 4},
                                 {"m_OutlineColor", "#102040"}}});
    // Half the size as corner radius makes circles of both squares, the button 300 wide and the
    // ring 280. The ring is an outline of 14 filled for 0.7 of the way round.
    const json button =
        Element("Button", Rect({0.2f, 0.0f}, {0, 260}, {300, 300}),
                {{{"type", "Image"}, {"m_Color", "#202638"}, {"m_CornerRadius", 150}, {"m_Softness", 12}}},
                {Element("Ring", Rect({0.5f, 0.5f}, {0, 0}, {280, 280}),
                         {{{"type", "Image"},
                           {"m_Color", "#80C0FF"},
                           {"m_CornerRadius", 140},
                           {"m_OutlineWidth", 14},
                           {"m_FillMethod", "RADIAL"},
                           {"m_FillOrigin", 2},
                           {"m_FillAmount", 0.7}}})});
    // The panel spans its whole parent, and its alpha applies to the elements inside it, so some
    // of the scene shows through the HUD and a change in blending would show up too.
    const json panel = {{"name", "Hud"},
                        {"components",
                         {{{"type", "RectTransform"}, {"m_AnchorMin", {0, 0}}, {"m_AnchorMax", {1, 1}}},
                          {{"type", "PanelGroup"}, {"m_Alpha", 0.9}}}},
                        {"children", {bar, title, button}}};
    // The reference resolution has the target's proportions, so one canvas unit is a quarter of a
    // pixel both ways, and the 900 wide bar covers 225 pixels.
    objects.push_back({{"name", "Canvas"},
                       {"components", {{{"type", "Canvas"}, {"m_ReferenceResolution", {1080, 1920}}}}},
                       {"children", {panel}}});
    return {{"objects", objects}};
}

// Rows from the top, as image files have them.
std::vector<glm::u8vec4> TopDown(const std::vector<glm::u8vec4>& _BottomUp)
{
    std::vector<glm::u8vec4> rows(_BottomUp.size());
    // Row y goes to row 479 - y, so the bottom row 0 ends up last. The texels within a row keep
    // their order. The input must hold a full frame, since the loop runs over the constants and
    // not over its size.
    for (int y = 0; y < c_Height; ++y)
        std::copy_n(_BottomUp.begin() + static_cast<long>(y) * c_Width, c_Width,
                    rows.begin() + static_cast<long>(c_Height - 1 - y) * c_Width);
    return rows;
}

bool WritePng(const std::filesystem::path& _Path, const std::vector<glm::u8vec4>& _TopDown)
{
    // A folder that already exists is no error here.
    std::filesystem::create_directories(_Path.parent_path());
    // Four bytes a texel and no padding make a row c_Width * 4 bytes long. The writer returns 0 on
    // failure, which becomes false.
    return stbi_write_png(_Path.string().c_str(), c_Width, c_Height, 4, _TopDown.data(), c_Width * 4) != 0;
}
} // namespace

TEST(FrameReferenceTest, AFixedFrameLooksAsTheReference)
{
    engine_test::GLTestContext::Ensure();
    engine_test::TestScene scene(Frame());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    auto target = std::make_shared<RenderTexture>(c_Width, c_Height, RenderTextureFormat::RGBA8, false, true);
    Camera& camera = *scene.Get().Find("Camera")->GetComponent<Camera>();
    // The target is set before any frame runs, so the camera works with the portrait shape from
    // the start.
    camera.SetTargetTexture(target);
    // The sparks in the air, the canvas laid out.
    scene.RunFrames(12);
    // The scene is drawn once more and the canvas after it into the same target. The other way
    // round the scene would cover the HUD.
    camera.Render();
    UIRenderer::Render(scene.Get(), target.get());
    const std::vector<glm::u8vec4> frame = TopDown(target->ReadTexels32());
    // Written before the comparison, so the picture is there to look at when the checks below
    // fail.
    ASSERT_TRUE(WritePng(BuildFolder() / "frame-reference-now.png", frame));

    // The variable's presence is what counts, so a value of 0 records as well.
    if (std::getenv("PA_RECORD_FRAME_REFERENCE"))
    {
        ASSERT_TRUE(WritePng(ReferencePath(), frame));
        // Leaves the test as skipped, so that a recording run does not count as a comparison that
        // passed.
        GTEST_SKIP() << "recorded " << ReferencePath();
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds, which the indexing below relies
    // on; channels receives the file's own number. The rows come top first, as in the flipped
    // frame.
    stbi_uc* reference = stbi_load(ReferencePath().string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(reference, nullptr) << ReferencePath();
    // The sizes must match before the loop, which would otherwise read the wrong pixels or run
    // past the end of the image.
    ASSERT_EQ(width, c_Width);
    ASSERT_EQ(height, c_Height);
    int changed = 0;
    int worst = 0;
    int worstAt = 0;
    for (int i = 0; i < c_Width * c_Height; ++i)
    {
        // A pixel's difference is the largest of its red, green and blue ones, and alpha is left
        // out. Differences of 2, 7 and 0 give 7, which counts as changed, while 6 still passes.
        int difference = 0;
        for (int c = 0; c < 3; ++c)
            difference =
                std::max(difference, std::abs(int(reference[i * 4 + c]) - int(frame[static_cast<size_t>(i)][c])));
        changed += difference > c_PixelTolerance ? 1 : 0;
        if (difference > worst)
        {
            // Kept for the failure message alone. On a tie the first pixel stays, as a later one
            // must be strictly worse.
            worst = difference;
            worstAt = i;
        }
    }
    stbi_image_free(reference);
    // The index is turned back into a position for the message: 1000 is x 190, y 3 in rows of 270.
    EXPECT_LE(changed, static_cast<int>(c_ChangedShare * c_Width * c_Height))
        << changed << " pixels differ by more than " << c_PixelTolerance << "; the worst by " << worst << " at x "
        << worstAt % c_Width << ", y " << worstAt / c_Width
        << " from the top (frame-reference-now.png in the build folder)";
}
