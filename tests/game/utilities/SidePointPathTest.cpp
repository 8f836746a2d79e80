#include "TestScene.h"

#include "engine/core/LogCapture.h"
#include "game/utilities/SidePointPath.h"

#include <gtest/gtest.h>

#include <vector>

using game::SidePointPath;

namespace
{
TEST(SidePointPathTest, PointInPolygonCases)
{
    // A "U": a 6 x 6 square with a notch from the top down to y = 2 between x = 2 and 4.
    const std::vector<glm::vec2> u{{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}};
    const std::vector<glm::vec2> triangle{{0, 0}, {4, 0}, {0, 4}};
    struct Case
    {
        const std::vector<glm::vec2>* polygon;
        glm::vec2 point;
        bool inside;
    };
    const std::vector<glm::vec2> single{{1, 1}};
    const std::vector<glm::vec2> empty;
    const Case cases[] = {
        {&u, {1, 3}, true},
        {&u, {5, 5}, true},
        {&u, {3, 1}, true},
        {&u, {3, 4}, false},        // inside the notch
        {&u, {3, 6}, false},        // on the box's top edge, in the notch's mouth
        {&u, {7, 3}, false},        // outside the box
        {&triangle, {1, 1}, true},
        {&triangle, {4, 4}, false}, // the box's corner
        {&triangle, {3, 4}, false}, // the box's top edge, beyond the slanted side
        {&triangle, {4, 3}, false}, // the box's right edge
        {&single, {1, 1}, false},   // its only edge joins the corner to itself
        {&single, {0, 0}, false},
        {&empty, {0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SidePointPath::IsPointInPolygon(c.point, *c.polygon), c.inside) << c.point.x << ", " << c.point.y;
}

TEST(SidePointPathTest, PathTestDropsTheDepthAndReadsFromFiles)
{
    engine_test::TestScene scene(nlohmann::json{{"objects",
                                   {{{"name", "Side"},
                                     {"components",
                                      {{{"type", "SidePointPath"},
                                        {"m_PathPoints", {{0, 0, 0}}},
                                        {"m_PathPolygon", {{0, 0}, {6, 0}, {6, 6}, {0, 6}}}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    const SidePointPath& path = *scene.Get().Find("Side")->GetComponent<SidePointPath>();
    EXPECT_TRUE(path.IsInsidePath({1, 3, 100}));
    EXPECT_FALSE(path.IsInsidePath({1, 7, 0}));
}

TEST(SizeTest, LogsTheColliderSizeOnceOnCreation)
{
    engine::LogCapture log;
    // Size comes before the collider: the bounds are known before the collider is enabled.
    engine_test::TestScene scene(nlohmann::json
        {{"objects",
          {{{"name", "Crate"},
            {"transform", {{"scale", {2, 1, 1}}}},
            {"components", {{{"type", "Size"}}, {{"type", "BoxCollider"}, {"m_Size", {0.95, 1.9, 3}}}}}},
           {{"name", "Bare"}, {"components", {{{"type", "Size"}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(3);
    int count = 0;
    for (const engine::LogCapture::Line& line : log.Lines())
        if (line.text.starts_with("Size : "))
        {
            ++count;
            EXPECT_EQ(line.text, "Size : (1.90, 1.90, 3.00)");
            EXPECT_EQ(line.level, engine::LogLevel::INFO);
        }
    EXPECT_EQ(count, 1);
}
} // namespace
