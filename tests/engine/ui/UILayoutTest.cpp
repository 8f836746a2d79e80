/*
 * Tests how UI rectangles are placed, scaled and hit. Some cases call ComputeRect or Canvas
 * directly on objects built by hand; the others load a canvas from JSON and ask the EventSystem
 * which objects lie under a point, or build the node list and read it. Points are in screen pixels
 * with y growing upwards, while the sizes in JSON are canvas units, and the two agree at 1080 x
 * 1920. The screen size is global, so the fixture sets it before and after each test.
 */
#include "TestScene.h"

#include "engine/core/Screen.h"
#include "engine/input/UIHitTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UILayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// A rectangle pinned at the canvas centre unless anchors are given.
json Rect(glm::vec2 _Position, glm::vec2 _Size, glm::vec2 _AnchorMin = {0.5f, 0.5f}, glm::vec2 _AnchorMax = {0.5f, 0.5f})
{
    return {{"type", "RectTransform"},
            {"m_AnchorMin", {_AnchorMin.x, _AnchorMin.y}},
            {"m_AnchorMax", {_AnchorMax.x, _AnchorMax.y}},
            {"m_AnchoredPosition", {_Position.x, _Position.y}},
            {"m_SizeDelta", {_Size.x, _Size.y}}};
}

// Takes its parts by value and moves them in, so nested calls build a whole tree. Order in
// _Children matters: a later sibling lies on top in the hit test.
json Object(const std::string& _Name, json _Components, json _Children = json::array())
{
    return {{"name", _Name}, {"components", std::move(_Components)}, {"children", std::move(_Children)}};
}

json CanvasScene(json _Children)
{
    return {{"objects", {Object("Canvas", {{{"type", "Canvas"}}}, std::move(_Children))}}};
}

// Keeps the order of RaycastAll, topmost first, so tests can compare the stacking as well as the
// set of hits.
std::vector<std::string> HitNames(const glm::vec2& _Point)
{
    std::vector<std::string> names;
    for (const engine::EventSystem::Hit& hit : engine::EventSystem::RaycastAll(_Point))
        names.push_back(hit.object->GetName());
    return names;
}

class UILayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { engine::Screen::SetSize(1080, 1920); }
    // Restores the size for tests outside this fixture, since a test here may have changed it.
    void TearDown() override { engine::Screen::SetSize(1080, 1920); }
};
} // namespace

TEST_F(UILayoutTest, RectanglesFollowAnchorsPivotAndParent)
{
    struct Case
    {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        engine::UIRect expected;
    };
    // The parent spans x 100 to 500 and y 200 to 1000. Its corner is away from the origin, so
    // forgetting to add the parent's position would show.
    const engine::UIRect parent{{100.0f, 200.0f}, {400.0f, 800.0f}};
    // The size is the anchored span plus m_SizeDelta, and the pivot sits at the anchor point plus
    // the position. Centre: anchor (300, 600) less half of 100 x 50 gives (250, 575). Top right:
    // (500, 1000) moved by (-10, -20) is (490, 980), less the whole size gives (390, 930). With a
    // margin: 400 x 800 plus (-40, -40) gives 360 x 760. Bottom quarter: a quarter of 800 is 200
    // high, raised by 10 from 200 to 210.
    const std::vector<Case> cases = {
        {"pinned at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
         {{250.0f, 575.0f}, {100.0f, 50.0f}}},
        {"pinned top right, pivot in its corner, moved in", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50},
         {{390.0f, 930.0f}, {100.0f, 50.0f}}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40},
         {{120.0f, 220.0f}, {360.0f, 760.0f}}},
        {"stretched across the bottom quarter", {0, 0}, {1, 0.25f}, {0.5f, 0}, {0, 10}, {0, 0},
         {{100.0f, 210.0f}, {400.0f, 200.0f}}},
    };
    for (const Case& c : cases)
    {
        engine::RectTransform transform;
        transform.m_AnchorMin = c.anchorMin;
        transform.m_AnchorMax = c.anchorMax;
        transform.m_Pivot = c.pivot;
        transform.m_AnchoredPosition = c.position;
        transform.m_SizeDelta = c.size;
        const engine::UIRect rect = engine::ComputeRect(transform, parent);
        EXPECT_FLOAT_EQ(rect.min.x, c.expected.min.x) << c.what;
        EXPECT_FLOAT_EQ(rect.min.y, c.expected.min.y) << c.what;
        EXPECT_FLOAT_EQ(rect.size.x, c.expected.size.x) << c.what;
        EXPECT_FLOAT_EQ(rect.size.y, c.expected.size.y) << c.what;
    }
}

TEST_F(UILayoutTest, CanvasScalesFromTheReferenceResolution)
{
    struct Case
    {
        glm::vec2 screen;
        float match;
        float scale;
    };
    // Match 0 follows the width and match 1 the height, against a reference of 1080 x 1920. At
    // 2160 x 960 the ratios are 2 and 0.5, and a match of 0.5 gives 1, their geometric mean; a
    // plain average would give 1.25.
    const std::vector<Case> cases = {
        {{1080, 1920}, 0.5f, 1.0f},  {{540, 960}, 0.5f, 0.5f},  {{2160, 1920}, 0.0f, 2.0f},
        {{2160, 1920}, 1.0f, 1.0f}, {{2160, 960}, 0.5f, 1.0f}, {{1440, 2560}, 0.0f, 4.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        engine::Canvas canvas;
        canvas.m_MatchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.GetScaleFactor(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        // The canvas rectangle is in canvas units, so its width times the scale must give back the
        // screen's width in pixels.
        const engine::UIRect rect = canvas.GetRect(c.screen);
        EXPECT_NEAR(rect.size.x * c.scale, c.screen.x, 1e-3f);
    }
}

TEST_F(UILayoutTest, HalfSizeScreenPutsElementsAtHalfThePixels)
{
    engine_test::TestScene scene(CanvasScene({Object("Corner", {Rect({60, 60}, {100, 100}, {0, 0}, {0, 0}), {{"type", "Image"}}})}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::Screen::SetSize(540, 960);
    // The element spans 10..110 canvas units from the bottom left: 5..55 pixels.
    EXPECT_EQ(HitNames({30, 30}), std::vector<std::string>{"Corner"});
    // 70 is past the element's edge at 55 pixels but inside 110 at full size. The same loaded
    // scene answers differently after SetSize with no frame in between, so the layout has to
    // follow the screen size at the time of the query.
    EXPECT_TRUE(HitNames({70, 30}).empty());
    engine::Screen::SetSize(1080, 1920);
    EXPECT_EQ(HitNames({70, 30}), std::vector<std::string>{"Corner"});
}

TEST_F(UILayoutTest, HitTestFindsTopmostFirstAndSkipsWhatTakesNoHits)
{
    // All four overlap around the centre. Back covers x 240 to 840 and Front x 540 to 740, so a
    // point 100 to the right meets both and one 100 to the left only Back. Label lies above Back
    // and Hidden above both, yet neither may appear in the results.
    engine_test::TestScene scene(CanvasScene({
        Object("Back", {Rect({0, 0}, {600, 600}), {{"type", "Image"}}}),
        Object("Label", {Rect({0, 0}, {600, 600}), {{"type", "Image"}, {"m_RaycastTarget", false}}}),
        json{{"name", "Hidden"}, {"active", false}, {"components", {Rect({0, 0}, {600, 600}), {{"type", "Image"}}}}},
        Object("Front", {Rect({100, 0}, {200, 200}), {{"type", "Image"}}}),
    }));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    const glm::vec2 centre(540, 960);
    EXPECT_EQ(HitNames(centre + glm::vec2(100, 0)), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(HitNames(centre - glm::vec2(100, 0)), std::vector<std::string>{"Back"});
    EXPECT_TRUE(HitNames({10, 10}).empty());
    // The input layer asks through its hook.
    EXPECT_TRUE(engine::UIHitTest::IsOverUI(centre));
    EXPECT_FALSE(engine::UIHitTest::IsOverUI({10, 10}));
}

TEST_F(UILayoutTest, GroupsThatLetInputThroughHideTheirButtonsFromTheHitTest)
{
    // Two panels over a scene backdrop: one that lets input through, one that blocks it.
    engine_test::TestScene scene(CanvasScene({
        Object("Backdrop", {Rect({0, 0}, {1080, 1920}), {{"type", "Image"}}}),
        Object("Through", {Rect({-200, 0}, {300, 300}), {{"type", "PanelGroup"}, {"m_BlocksInput", false}}},
               {Object("ThroughButton", {Rect({0, 0}, {200, 200}), {{"type", "Image"}}, {{"type", "Button"}}})}),
        Object("Blocking", {Rect({200, 0}, {300, 300}), {{"type", "PanelGroup"}, {"m_Interactable", true}}},
               {Object("BlockingButton", {Rect({0, 0}, {200, 200}), {{"type", "Image"}}, {{"type", "Button"}}})}),
    }));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // The centres of the two panels and also of their buttons, each button reaching 100 to either
    // side.
    const glm::vec2 left(540 - 200, 960), right(540 + 200, 960);
    // The button under this point is left out along with its group, so the hit falls through to
    // the image behind.
    EXPECT_EQ(HitNames(left), std::vector<std::string>{"Backdrop"});
    EXPECT_EQ(engine::EventSystem::FindInteractable(left), nullptr);
    // The panel itself is not in the list: it has a group but no image of its own to be hit.
    EXPECT_EQ(HitNames(right), (std::vector<std::string>{"BlockingButton", "Backdrop"}));
    engine::Button* button = engine::EventSystem::FindInteractable(right);
    // Stops here on null, because the lines below use the pointer.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetGameObject().GetName(), "BlockingButton");

    // A group that is not interactable still blocks: the button is hit but cannot be pressed.
    scene.Get().Find("Canvas/Blocking")->GetComponent<engine::PanelGroup>()->m_Interactable = false;
    EXPECT_FALSE(HitNames(right).empty());
    EXPECT_EQ(engine::EventSystem::FindInteractable(right), nullptr);
    // The button's own setting was not touched; its answer takes the group above it into account.
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(UILayoutTest, ScaleAndTurnOfTheTransformApplyAboutThePivot)
{
    engine_test::TestScene scene(CanvasScene({json{
        {"name", "Bar"},
        {"transform", {{"scale", {2, 1, 1}}, {"rotation", {0, 0, 90}}}},
        {"components", {Rect({0, 0}, {200, 20}), {{"type", "Image"}}}},
    }}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // 200 x 20 scaled to 400 x 20 and turned a quarter: 20 wide, 400 tall about the centre.
    EXPECT_FALSE(HitNames({540, 960 + 190}).empty());
    // A bar scaled but not turned would reach 200 to the side and be hit here. The hit 190 above
    // the centre needs the scale as well, since turned but unscaled the bar would end at 100. The
    // next point, 210 above, is just past the end at 200.
    EXPECT_TRUE(HitNames({540 + 150, 960}).empty());
    EXPECT_TRUE(HitNames({540, 960 + 210}).empty());
}

TEST_F(UILayoutTest, GroupAlphaMultipliesDownAndInactiveParentsHideTheSubtree)
{
    engine_test::TestScene scene(CanvasScene({Object(
        "Outer", {{{"type", "PanelGroup"}, {"m_Alpha", 0.5}}},
        {Object("Inner", {{{"type", "PanelGroup"}, {"m_Alpha", 0.5}}}, {Object("Leaf", {{{"type", "Image"}}})})})}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    std::vector<engine::UINode> nodes = engine::UILayout::Build(scene.Get(), {1080, 1920});
    // Canvas, Outer, Inner and Leaf. Parents come before their children, so the leaf is the last
    // node, and its alpha is 0.5 * 0.5 = 0.25.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes.back().object->GetName(), "Leaf");
    EXPECT_FLOAT_EQ(nodes.back().alpha, 0.25f);

    scene.Get().Find("Canvas/Outer")->SetActive(false);
    // Built again because the vector still holds the earlier result. Switching Outer off also
    // removes Inner and Leaf, though both are still active themselves, and only the canvas is
    // left.
    nodes = engine::UILayout::Build(scene.Get(), {1080, 1920});
    EXPECT_EQ(nodes.size(), 1u);
}
