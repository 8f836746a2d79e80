#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UIRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// Draws one label in the top left corner of the screen.
class CornerLabel : public engine::Component, public engine::OverlayDrawer
{
public:
    void OnOverlay() override
    {
        engine::TextStyle style;
        style.fontSize = 20;
        style.color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
        engine::Overlay::DrawLabel({0.0f, 0.0f, 200.0f, 30.0f}, "16.7 ms", style);
    }
};
} // namespace

ENGINE_REGISTER_COMPONENT(CornerLabel, "CornerLabel")

namespace
{
// A quarter of the reference resolution: one pixel is four canvas units.
constexpr int c_Width = 270;
constexpr int c_Height = 480;

json Element(const std::string& _Name, json _Graphic, glm::vec2 _Size = {400, 400}, json _Extra = json::array())
{
    json components = {{{"type", "RectTransform"}, {"m_SizeDelta", {_Size.x, _Size.y}}}, std::move(_Graphic)};
    for (json& extra : _Extra)
        components.push_back(std::move(extra));
    return {{"name", _Name}, {"components", components}};
}

json CanvasWith(json _Element, json _Others = json::array())
{
    json objects = {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {std::move(_Element)}}}};
    for (json& other : _Others)
        objects.push_back(std::move(other));
    return {{"objects", objects}};
}

class UIRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine_test::GLTestContext::Ensure();
        m_Target = std::make_unique<engine::RenderTexture>(c_Width, c_Height);
    }

    // Renders the scene's user interface over black and reads it back.
    void Render(const engine_test::TestScene& _Scene)
    {
        engine::Graphics::SetRenderTarget(m_Target.get());
        engine::Graphics::ClearRenderTarget(true, true, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        engine::Graphics::SetRenderTarget(nullptr);
        engine::UIRenderer::Render(_Scene.Get(), m_Target.get());
        m_Pixels = m_Target->ReadTexels32();
    }
    // Offset in pixels from the centre of the target.
    glm::u8vec4 At(int _Dx, int _Dy) const
    {
        return m_Pixels[static_cast<size_t>(c_Height / 2 + _Dy) * c_Width + c_Width / 2 + _Dx];
    }
    glm::u8vec4 AtPixel(int _X, int _Y) const { return m_Pixels[static_cast<size_t>(_Y) * c_Width + _X]; }

    std::unique_ptr<engine::RenderTexture> m_Target;
    std::vector<glm::u8vec4> m_Pixels;
};

struct Probe
{
    glm::ivec2 offset;
    bool lit;
};
} // namespace

TEST_F(UIRenderTest, ImagesDrawTheirShapesAndFills)
{
    struct Case
    {
        const char* what;
        json image;
        std::vector<Probe> probes;
    };
    // The image is 400 units square at the centre: 100 pixels, so +-50 from the centre.
    const std::vector<Case> cases = {
        {"plain square", {{"type", "Image"}}, {{{0, 0}, true}, {{45, 45}, true}, {{55, 0}, false}}},
        {"circle by corner radius",
         {{"type", "Image"}, {"m_CornerRadius", 200}},
         {{{0, 0}, true}, {{45, 45}, false}, {{0, 45}, true}}},
        {"outline ring",
         {{"type", "Image"}, {"m_CornerRadius", 200}, {"m_OutlineWidth", 40}},
         {{{0, 0}, false}, {{0, 45}, true}, {{45, 0}, true}}},
        {"half from the left",
         {{"type", "Image"}, {"m_FillMethod", "HORIZONTAL"}, {"m_FillAmount", 0.5}},
         {{{-20, 0}, true}, {{20, 0}, false}}},
        {"a quarter from the top",
         {{"type", "Image"}, {"m_FillMethod", "VERTICAL"}, {"m_FillOrigin", 1}, {"m_FillAmount", 0.25}},
         {{{0, 40}, true}, {{0, 10}, false}}},
        {"a clockwise quarter from the top",
         {{"type", "Image"}, {"m_FillMethod", "RADIAL"}, {"m_FillOrigin", 2}, {"m_FillAmount", 0.25}},
         {{{20, 20}, true}, {{-20, 20}, false}, {{20, -20}, false}}},
        {"three quarters counter-clockwise from the bottom",
         {{"type", "Image"}, {"m_FillMethod", "RADIAL"}, {"m_FillClockwise", false}, {"m_FillAmount", 0.75}},
         {{{20, -20}, true}, {{20, 20}, true}, {{-20, 20}, true}, {{-20, -20}, false}}},
        {"empty fill", {{"type", "Image"}, {"m_FillMethod", "RADIAL"}, {"m_FillAmount", 0}}, {{{20, 20}, false}}},
        {"a ring filled clockwise half way from the top",
         {{"type", "Image"},
          {"m_CornerRadius", 200},
          {"m_OutlineWidth", 40},
          {"m_FillMethod", "RADIAL"},
          {"m_FillOrigin", 2},
          {"m_FillAmount", 0.5}},
         {{{0, 0}, false},
          {{20, 0}, false},
          {{45, 0}, true},
          {{32, -32}, true},
          {{-32, -32}, false},
          {{-45, 0}, false}}},
    };
    for (const Case& c : cases)
    {
        json image = c.image;
        image["m_Color"] = "#FF0000";
        engine_test::TestScene scene(CanvasWith(Element("Image", image)));
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        Render(scene);
        for (const Probe& probe : c.probes)
        {
            const glm::u8vec4 pixel = At(probe.offset.x, probe.offset.y);
            EXPECT_EQ(pixel.r, probe.lit ? 255 : 0) << c.what << " at " << probe.offset.x << "," << probe.offset.y;
            EXPECT_EQ(pixel.g, 0) << c.what;
            EXPECT_EQ(pixel.a, 255) << c.what << ": the frame's alpha stays opaque";
        }
    }
}

TEST_F(UIRenderTest, GroupAlphaAndButtonTintShowInThePixels)
{
    engine_test::TestScene scene(CanvasWith(
        {{"name", "Panel"},
         {"components", {{{"type", "PanelGroup"}, {"m_Alpha", 0.5}}}},
         {"children", {Element("Image", {{"type", "Image"}, {"m_Color", "#FFFFFF"}}, {400, 400},
                               {{{"type", "Button"}, {"m_DisabledTint", {1.0, 0.0, 0.0, 1.0}}, {"m_Interactable", false}}})}}}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(1);
    Render(scene);
    const glm::u8vec4 pixel = At(0, 0);
    EXPECT_NEAR(pixel.r, 128, 1);
    EXPECT_EQ(pixel.g, 0);

    scene.Get().Find("Canvas/Panel")->GetComponent<engine::PanelGroup>()->m_Alpha = 0.0f;
    Render(scene);
    EXPECT_EQ(At(0, 0).r, 0);
}

TEST_F(UIRenderTest, TextIsDrawnCrispInsideItsBoxWhereItIsAligned)
{
    struct Case
    {
        const char* alignment;
        // Expected side of the lit columns: -1 left half, 0 around the centre, 1 right half.
        int side;
    };
    for (const Case& c : std::vector<Case>{{"MIDDLE_LEFT", -1}, {"MIDDLE_CENTER", 0}, {"MIDDLE_RIGHT", 1}})
    {
        // A box of 1000 x 200 units (250 x 50 pixels) with 120-unit (30-pixel) bold text.
        engine_test::TestScene scene(CanvasWith(Element(
            "Label",
            {{"type", "Text"}, {"m_Text", "LEVEL 12"}, {"m_Bold", true}, {"m_FontSize", 120}, {"m_Alignment", c.alignment}},
            {1000, 200})));
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        Render(scene);
        int minX = c_Width, maxX = -1, minY = c_Height, maxY = -1, solid = 0;
        for (int y = 0; y < c_Height; ++y)
            for (int x = 0; x < c_Width; ++x)
            {
                const glm::u8vec4 pixel = AtPixel(x, y);
                if (pixel.r < 40)
                    continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                solid += pixel.r == 255 ? 1 : 0;
            }
        ASSERT_GE(maxX, 0) << c.alignment << ": no text drawn";
        // Inside the box, vertically about its middle, and mostly solid strokes, not a blur.
        EXPECT_GE(minX, 10) << c.alignment;
        EXPECT_LE(maxX, 260) << c.alignment;
        EXPECT_GE(minY, 215) << c.alignment;
        EXPECT_LE(maxY, 265) << c.alignment;
        EXPECT_GT(maxY - minY, 15) << c.alignment;
        EXPECT_GT(solid, 300) << c.alignment;
        const int middle = (minX + maxX) / 2;
        if (c.side < 0)
            EXPECT_LT(minX, 15) << c.alignment;
        else if (c.side > 0)
            EXPECT_GT(maxX, 255) << c.alignment;
        else
            EXPECT_NEAR(middle, c_Width / 2, 3) << c.alignment;
    }
}

// Texts drawn texel on pixel sample their glyphs nearest; a text scaled (as an animation does)
// is still filtered: at twice the size nearest sampling would make every pixel the twin of a
// neighbour, where filtering ramps between texels.
TEST_F(UIRenderTest, ScaledTextIsFilteredNotBlocky)
{
    auto ramps = [&](float _Scale)
    {
        json element =
            Element("Label", {{"type", "Text"}, {"m_Text", "OK"}, {"m_Bold", true}, {"m_FontSize", 80}}, {600, 200});
        element["transform"] = {{"scale", {_Scale, _Scale, 1}}};
        engine_test::TestScene scene(CanvasWith(element));
        EXPECT_TRUE(scene.Loaded()) << scene.Error();
        Render(scene);
        int count = 0;
        for (int y = 0; y < c_Height; ++y)
            for (int x = 1; x + 1 < c_Width; ++x)
            {
                const int left = AtPixel(x - 1, y).r, here = AtPixel(x, y).r, right = AtPixel(x + 1, y).r;
                count += here > 0 && here < 255 && here != left && here != right ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(ramps(2.0f), 40);
    // Unscaled, the glyphs' own soft edges still show.
    EXPECT_GT(ramps(1.0f), 10);
}

TEST_F(UIRenderTest, OverlayLabelsDrawFromTheTopLeftOverTheCanvas)
{
    engine_test::TestScene scene(CanvasWith(Element("Back", {{"type", "Image"}, {"m_Color", "#0000FF"}}, {1080, 1920}),
                                            {{{"name", "Stats"}, {"components", {{{"type", "CornerLabel"}}}}}}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    Render(scene);
    ASSERT_EQ(engine::Overlay::GetLastLabels().size(), 1u);
    EXPECT_EQ(engine::Overlay::GetLastLabels()[0].text, "16.7 ms");
    int green = 0;
    for (int y = 0; y < c_Height; ++y)
        for (int x = 0; x < c_Width; ++x)
            if (AtPixel(x, y).g > 200)
            {
                ++green;
                // Rows count from the bottom here: the label's 30 rows are the top ones.
                EXPECT_GE(y, c_Height - 30);
                EXPECT_LT(x, 200);
            }
    EXPECT_GT(green, 30);
    // Under the label the canvas shows.
    EXPECT_EQ(At(0, 0).b, 255);
    // Outside a render pass a label is dropped.
    engine::Overlay::DrawLabel({0, 0, 10, 10}, "late", {});
    EXPECT_EQ(engine::Overlay::GetLastLabels().size(), 1u);
}

TEST_F(UIRenderTest, TextLayersStayInOrderWhenTheirGlyphsSitOnDifferentAtlasPages)
{
    auto label = [](const std::string& _Text, float _Size, float _Outline) {
        return CanvasWith(Element("Label",
                                  {{"type", "Text"}, {"m_Text", _Text}, {"m_FontSize", _Size}, {"m_Bold", true},
                                   {"m_Color", "#FFFFFF"}, {"m_OutlineWidth", _Outline}, {"m_OutlineColor", "#00FF00"}},
                                  {1000, 400}));
    };
    // The plain glyph first, then enough huge glyphs to open new pages; the outline glyph then
    // lands on a later page than the plain one it sits under.
    engine_test::TestScene plain(label("E", 160, 0));
    Render(plain);
    engine_test::TestScene huge(label("ABCDFGHIJKLMNOPQRSTUVWXYZ", 2400, 0));
    Render(huge);
    engine_test::TestScene outlined(label("E", 160, 12));
    Render(outlined);
    int white = 0, green = 0;
    for (const glm::u8vec4& pixel : m_Pixels)
    {
        white += pixel.r > 200 && pixel.g > 200 ? 1 : 0;
        green += pixel.r < 60 && pixel.g > 200 ? 1 : 0;
    }
    EXPECT_GT(white, 200);
    EXPECT_GT(green, 100);
}

// A fill's edge is a pixel-wide soft edge: the pixel whose centre it crosses is half shown, its
// neighbours whole and bare, from either origin and along either axis.
TEST_F(UIRenderTest, AFillEndsInASoftEdgeOnePixelWide)
{
    struct Case
    {
        const char* what;
        const char* method;
        int origin;
        // Offsets from the centre of the half-shown pixel, the one before it and the one after it.
        glm::ivec2 half, whole, bare;
    };
    // 100 pixels from 85 to 185 across and 190 to 290 up; a fill of 0.505 ends half a pixel past
    // the middle, on the centre of pixel 135 (or 134 coming from the other side).
    const Case cases[] = {
        {"from the left", "HORIZONTAL", 0, {0, 0}, {-1, 0}, {1, 0}},
        {"from the right", "HORIZONTAL", 1, {-1, 0}, {0, 0}, {-2, 0}},
        {"from the bottom", "VERTICAL", 0, {0, 0}, {0, -1}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        const json image = {{"type", "Image"},
                            {"m_Color", "#FF0000"},
                            {"m_FillMethod", c.method},
                            {"m_FillOrigin", c.origin},
                            {"m_FillAmount", 0.505}};
        engine_test::TestScene scene(CanvasWith(Element("Image", image)));
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        Render(scene);
        EXPECT_NEAR(At(c.half.x, c.half.y).r, 128, 8) << c.what;
        EXPECT_EQ(At(c.whole.x, c.whole.y).r, 255) << c.what;
        EXPECT_EQ(At(c.bare.x, c.bare.y).r, 0) << c.what;
    }
}

// Images without a sprite are cut to the triangles that can show something; with the built-in
// white sprite the same image is one quad shaded per pixel. Both must show the same, also in
// translucent colours, where a pixel drawn twice along a seam of the cut or one left out would show.
TEST_F(UIRenderTest, ImagesCutToWhatShowsLookAsTheirWholeQuads)
{
    struct Case
    {
        const char* what;
        json look;
        float rotation = 0.0f;
        // Channel steps of 255 a pixel may differ by.
        int tolerance = 2;
        glm::vec2 size{400.0f, 400.0f};
        const char* color = "#FF804080";
        // Draws of the cut image when it has an inside of its own (large ones), else 0.
        int draws = 0;
    };
    const Case cases[] = {
        {"a soft circle (a button's shadow)", {{"m_CornerRadius", 200}, {"m_Softness", 60}}},
        {"a soft square", {{"m_Softness", 30}}},
        {"a turned pill", {{"m_CornerRadius", 60}}, 30.0f},
        {"a round ring", {{"m_CornerRadius", 200}, {"m_OutlineWidth", 40}}},
        {"a square ring", {{"m_OutlineWidth", 40}}},
        {"a soft rounded ring", {{"m_CornerRadius", 80}, {"m_OutlineWidth", 30}, {"m_Softness", 20}}},
        {"a gauge a third round clockwise from the top",
         {{"m_CornerRadius", 200},
          {"m_OutlineWidth", 50},
          {"m_FillMethod", "RADIAL"},
          {"m_FillOrigin", 2},
          {"m_FillAmount", 0.33}}},
        {"a gauge nearly round counter-clockwise from the left",
         {{"m_CornerRadius", 200},
          {"m_OutlineWidth", 50},
          {"m_FillMethod", "RADIAL"},
          {"m_FillOrigin", 3},
          {"m_FillClockwise", false},
          {"m_FillAmount", 0.97}}},
        {"a square pie from the right", {{"m_FillMethod", "RADIAL"}, {"m_FillOrigin", 1}, {"m_FillAmount", 0.6}}},
        // Near its tip the fill mask measures the distance to the fill's edge along the arc, the
        // geometry straight across.
        {"a sliver of a pie", {{"m_CornerRadius", 100}, {"m_FillMethod", "RADIAL"}, {"m_FillAmount", 0.01}}, 0.0f, 6},
        {"a ring filled from the right",
         {{"m_CornerRadius", 120},
          {"m_OutlineWidth", 30},
          {"m_FillMethod", "HORIZONTAL"},
          {"m_FillOrigin", 1},
          {"m_FillAmount", 0.4}}},
        {"a soft bar filled from the bottom",
         {{"m_CornerRadius", 50},
          {"m_Softness", 16},
          {"m_Gradient", 0.3},
          {"m_FillMethod", "VERTICAL"},
          {"m_FillAmount", 0.55}}},
        // Large shapes: their insides, where every pixel is wholly covered, drawn flat.
        {"a large soft panel with a gradient",
         {{"m_CornerRadius", 160}, {"m_Softness", 40}, {"m_Gradient", 0.2}},
         0.0f,
         2,
         {1000, 1600},
         "#FF804080",
         2},
        {"a large opaque pill filled from the right",
         {{"m_CornerRadius", 500},
          {"m_Gradient", 0.3},
          {"m_FillMethod", "HORIZONTAL"},
          {"m_FillOrigin", 1},
          {"m_FillAmount", 0.7}},
         0.0f,
         2,
         {1000, 1600},
         "#3080FF",
         2},
        {"a large pie", {{"m_FillMethod", "RADIAL"}, {"m_FillAmount", 0.3}}, 0.0f, 2, {1000, 1000}, "#FF804080", 2},
    };
    auto render = [&](const Case& _Case, bool _Sprite)
    {
        json image = _Case.look;
        image["type"] = "Image";
        image["m_Color"] = _Case.color;
        if (_Sprite)
            image["m_Sprite"] = "white";
        json element = Element("Image", image, _Case.size);
        element["transform"] = {{"rotation", {0, 0, _Case.rotation}}};
        engine_test::TestScene scene(CanvasWith(element));
        EXPECT_TRUE(scene.Loaded()) << scene.Error();
        Render(scene);
        return m_Pixels;
    };
    for (const Case& c : cases)
    {
        const std::vector<glm::u8vec4> whole = render(c, true);
        const std::vector<glm::u8vec4> cut = render(c, false);
        EXPECT_EQ(engine::UIRenderer::GetLastStats().draws, c.draws ? c.draws : 1) << c.what;
        int worst = 0, lit = 0;
        for (size_t i = 0; i < whole.size(); ++i)
        {
            for (int channel = 0; channel < 4; ++channel)
                worst = std::max(worst, std::abs(int(whole[i][channel]) - int(cut[i][channel])));
            lit += whole[i].r > 0 ? 1 : 0;
        }
        EXPECT_GT(lit, 100) << c.what;
        EXPECT_LE(worst, c.tolerance) << c.what;
    }
}

// Draws of images and texts are merged where nothing drawn between them overlaps them, and what
// shows is what drawing them one by one would show.
TEST_F(UIRenderTest, ImagesAndTextsShareDrawsWhereTheirOrderAllows)
{
    auto at = [](const std::string& _Name, json _Graphic, glm::vec2 _Position, glm::vec2 _Size)
    {
        return json{{"name", _Name},
                    {"components",
                     {{{"type", "RectTransform"},
                       {"m_AnchoredPosition", {_Position.x, _Position.y}},
                       {"m_SizeDelta", {_Size.x, _Size.y}}},
                      std::move(_Graphic)}}};
    };
    auto canvas = [&](bool _Cover)
    {
        json children = {
            at("Back", {{"type", "Image"}, {"m_Color", "#FF0000"}}, {0, 0}, {400, 400}),
            at("Label",
               {{"type", "Text"}, {"m_Text", "E"}, {"m_Bold", true}, {"m_FontSize", 240}, {"m_Color", "#00FF00"}},
               {0, 0}, {400, 400}),
            at("Corner", {{"type", "Image"}, {"m_Color", "#FFFF00"}}, {-400, 700}, {100, 100}),
        };
        // Over the right half of the letter, from 5 pixels right of the centre.
        if (_Cover)
            children.push_back(at("Cover", {{"type", "Image"}, {"m_Color", "#0000FF"}}, {120, 0}, {200, 400}));
        return json{
            {"objects", {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}}}}};
    };
    auto greenRight = [&]
    {
        int green = 0;
        for (int dy = -30; dy <= 30; ++dy)
            for (int dx = 7; dx <= 45; ++dx)
                green += At(dx, dy).g > 200 && At(dx, dy).r < 60 ? 1 : 0;
        return green;
    };

    engine_test::TestScene uncovered(canvas(false));
    Render(uncovered);
    // The yellow corner joins the red square's draw; the text is one more.
    EXPECT_EQ(engine::UIRenderer::GetLastStats().draws, 2);
    EXPECT_GT(greenRight(), 20) << "the letter reaches under where the cover goes";
    EXPECT_EQ(AtPixel(c_Width / 2 - 100, c_Height / 2 + 175), glm::u8vec4(255, 255, 0, 255));

    engine_test::TestScene covered(canvas(true));
    Render(covered);
    EXPECT_EQ(engine::UIRenderer::GetLastStats().draws, 3);
    EXPECT_EQ(greenRight(), 0) << "the cover is drawn over the letter";
    EXPECT_EQ(At(20, 40), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(At(-40, 40), glm::u8vec4(255, 0, 0, 255));
    int green = 0;
    for (int dx = -30; dx < 5; ++dx)
        for (int dy = -30; dy <= 30; ++dy)
            green += At(dx, dy).g > 200 && At(dx, dy).r < 60 ? 1 : 0;
    EXPECT_GT(green, 20) << "the letter shows over the red square left of the cover";
    EXPECT_EQ(AtPixel(c_Width / 2 - 100, c_Height / 2 + 175), glm::u8vec4(255, 255, 0, 255));
}
