/*
 * Tests curve paths that are addressed by distance travelled instead of by curve parameter. The
 * first test measures the curve with many short chords and compares that with the distances the
 * path claims. The second checks how LOOP, REVERSE and STOP bring a distance outside the path back
 * into it, for points and for rotations. The last loads path components from scene JSON, where the
 * points may be relative to the object or given in world space.
 */
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/curves/CurvePath.h"
#include "engine/curves/CurvePathComponent.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>
#include <vector>

using engine::CurvePath;
using engine::EndOfPathMode;
using nlohmann::json;

namespace
{
// The true arc between two distances, measured by fine chords of the curve itself.
float ArcBetween(const CurvePath& _Path, float _From, float _To, int _Steps = 4000)
{
    float arc = 0.0f;
    // STOP is used so that a distance equal to the full length gives the end point; LOOP would
    // wrap it to the start and add a long false chord.
    glm::vec3 previous = _Path.GetPointAtDistance(_From, EndOfPathMode::STOP);
    for (int i = 1; i <= _Steps; ++i)
    {
        // Chords cut corners, so the sum falls slightly short of the true arc; with thousands of
        // steps the gap is far below the tolerances used here.
        const glm::vec3 p =
            _Path.GetPointAtDistance(_From + (_To - _From) * static_cast<float>(i) / _Steps, EndOfPathMode::STOP);
        arc += glm::length(p - previous);
        previous = p;
    }
    return arc;
}

// Points at even angles in the xz plane, starting at (_Radius, 0, 0). The first point is not
// repeated at the end, so closing the ring is left to the path's closed flag. For a count of 4 the
// angles are 0, 90, 180 and 270 degrees.
std::vector<glm::vec3> Circle(float _Radius, int _Count)
{
    std::vector<glm::vec3> points;
    for (int i = 0; i < _Count; ++i)
    {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(_Count);
        points.emplace_back(_Radius * std::cos(a), 0.0f, _Radius * std::sin(a));
    }
    return points;
}
} // namespace

TEST(CurvePathTest, DistancesAreArcLengthsAndTheCurvePassesThroughItsPoints)
{
    struct Case
    {
        const char* name;
        std::vector<glm::vec3> points;
        bool closed;
    };
    // Uneven spacing is where a parameter-proportional mapping goes wrong.
    const std::vector<Case> cases = {
        {"uneven S", {{0, 0, 0}, {1, 0, 4}, {1.5f, 0, 4.5f}, {9, 2, 1}, {12, 0, 8}}, false},
        {"closed ring", Circle(6.0f, 5), true},
        {"hairpin", {{0, 0, 0}, {10, 0, 0}, {10, 0, 1}, {0, 0, 1}}, false},
    };
    for (const Case& c : cases)
    {
        const CurvePath path(c.points, c.closed);
        const float length = path.GetLength();
        ASSERT_GT(length, 0.0f) << c.name;
        // The total is held to 0.2 percent, the partial arcs below to 1 percent of the whole
        // length.
        EXPECT_NEAR(ArcBetween(path, 0.0f, length), length, 0.002f * length) << c.name;
        // Half the length is half the arc, and each quarter a quarter of it.
        EXPECT_NEAR(ArcBetween(path, 0.0f, length * 0.5f), length * 0.5f, 0.01f * length) << c.name;
        // Quarters catch errors that cancel out over a half, such as one stretch running too fast
        // and the next too slow.
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR(ArcBetween(path, length * q / 4.0f, length * (q + 1) / 4.0f, 1000), length / 4.0f,
                        0.01f * length)
                << c.name << " quarter " << q;
        // Every control point lies on the curve.
        for (const glm::vec3& point : c.points)
        {
            float nearest = 1e9f;
            // Samples the whole path and keeps the closest hit. On a path 40 long the samples are
            // 0.01 apart, so a point on the curve is at most about 0.005 from one, inside the
            // limit below.
            for (int i = 0; i <= 4000; ++i)
                nearest = std::min(
                    nearest, glm::length(path.GetPointAtDistance(length * i / 4000.0f, EndOfPathMode::STOP) - point));
            EXPECT_LT(nearest, 0.01f) << c.name;
        }
    }
    // The distance from the origin to (0, 3, 4) is the square root of 9 + 16.
    EXPECT_NEAR(CurvePath({{0, 0, 0}, {0, 3, 4}}, false).GetLength(), 5.0f, 1e-4f) << "two points: a straight line";
}

TEST(CurvePathTest, EndModesMapDistancesOutsideThePath)
{
    // On a straight line of length 10 along x, the x of a point is its distance from the start, so
    // the table can list plain numbers.
    const CurvePath line({{0, 0, 0}, {10, 0, 0}}, false);
    struct Case
    {
        EndOfPathMode mode;
        float distance;
        float x;
    };
    // LOOP takes the remainder by 10: 12 gives 2, -2 gives 8, and 10 itself gives 0. REVERSE goes
    // there and back in 20: 12 gives 20 - 12 = 8, -2 mirrors to 2, 25 is 5 into the next round
    // trip, and 10 is still the far end. STOP clamps to 0 and 10.
    for (const Case& c : {Case{EndOfPathMode::LOOP, 12.0f, 2.0f}, Case{EndOfPathMode::LOOP, -2.0f, 8.0f},
                          Case{EndOfPathMode::LOOP, 25.0f, 5.0f}, Case{EndOfPathMode::LOOP, 10.0f, 0.0f},
                          Case{EndOfPathMode::REVERSE, 12.0f, 8.0f}, Case{EndOfPathMode::REVERSE, -2.0f, 2.0f},
                          Case{EndOfPathMode::REVERSE, 25.0f, 5.0f}, Case{EndOfPathMode::REVERSE, 10.0f, 10.0f},
                          Case{EndOfPathMode::STOP, 12.0f, 10.0f}, Case{EndOfPathMode::STOP, -2.0f, 0.0f},
                          Case{EndOfPathMode::STOP, 4.0f, 4.0f}})
    {
        const glm::vec3 p = line.GetPointAtDistance(c.distance, c.mode);
        EXPECT_NEAR(p.x, c.x, 2e-3f) << static_cast<int>(c.mode) << " at " << c.distance;
        EXPECT_NEAR(glm::length(glm::vec2(p.y, p.z)), 0.0f, 1e-5f);
    }
    // The rotation faces the start-to-end way whatever the mode, also while reversing.
    for (EndOfPathMode mode : {EndOfPathMode::LOOP, EndOfPathMode::REVERSE, EndOfPathMode::STOP})
    {
        // In REVERSE, distance 13 is at x = 7 on the way back, yet forward must still be +x.
        const glm::vec3 forward = line.GetRotationAtDistance(13.0f, mode) * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::dot(forward, glm::vec3(1, 0, 0)), 1.0f, 1e-4f) << static_cast<int>(mode);
        const glm::vec3 up = line.GetRotationAtDistance(13.0f, mode) * glm::vec3(0, 1, 0);
        EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    }
    // A closed path loops without a seam; an empty one answers its only point.
    const CurvePath ring(Circle(4.0f, 6), true);
    EXPECT_LT(glm::length(ring.GetPointAtDistance(ring.GetLength()) - ring.GetPointAtDistance(0.0f)), 1e-3f);
    // No mode is passed, so this also fixes the default: only wrapping puts -0.5 at the same place
    // as the length minus 0.5.
    EXPECT_LT(glm::length(ring.GetPointAtDistance(-0.5f) - ring.GetPointAtDistance(ring.GetLength() - 0.5f)), 1e-3f);
    const CurvePath single({{1, 2, 3}, {1, 2, 3}}, false);
    // Coinciding points give a path of no length, where a distance cannot be turned into a
    // fraction of the whole; it must still answer with the point.
    EXPECT_EQ(single.GetLength(), 0.0f);
    EXPECT_EQ(single.GetPointAtDistance(5.0f), glm::vec3(1, 2, 3));
}

TEST(CurvePathTest, LevelFilesGivePointsInWorldOrLocalSpace)
{
    const json points = json::array({json::array({0, 0, 0}), json::array({4, 0, 0}), json::array({4, 0, 4})});
    // Both objects sit at (10, 1, 0) and use the same points, so only the space setting can
    // explain why the results differ. "Local" leaves out both m_Space and m_Closed and so tests
    // the defaults.
    engine_test::TestScene scene(
        json{{"objects",
              {{{"name", "Local"},
                {"transform", {{"position", {10, 1, 0}}, {"rotation", {0, 90, 0}}}},
                {"components", {{{"type", "CurvePath"}, {"m_Points", points}}}}},
               {{"name", "World"},
                {"transform", {{"position", {10, 1, 0}}}},
                {"components",
                 {{{"type", "CurvePath"}, {"m_Points", points}, {"m_Space", "WORLD"}, {"m_Closed", true}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    auto* local = scene.Get().Find("Local")->GetComponent<engine::CurvePathComponent>();
    auto* world = scene.Get().Find("World")->GetComponent<engine::CurvePathComponent>();
    ASSERT_TRUE(local && world);
    // A quarter turn about y takes local +x to world -z.
    const glm::vec3 end = local->GetPath().GetPointAtDistance(1e6f, EndOfPathMode::STOP);
    // The distance of a million is clamped to the last point, (4, 0, 4). The quarter turn makes it
    // (4, 0, -4), and the object's position makes that (14, 1, -4).
    EXPECT_LT(glm::length(end - glm::vec3(14, 1, -4)), 1e-3f) << end.x << " " << end.y << " " << end.z;
    EXPECT_FALSE(local->GetPath().IsClosed());
    EXPECT_TRUE(world->GetPath().IsClosed());
    // Three points joined in a ring have three segments, the third leading back to the first.
    EXPECT_EQ(world->GetPath().GetSegmentCount(), 3);
    // The first point stays at the origin although the object is at (10, 1, 0): WORLD points
    // ignore the transform.
    EXPECT_LT(glm::length(world->GetPath().GetPointAtDistance(0.0f) - glm::vec3(0, 0, 0)), 1e-4f);

    engine_test::TestScene bad(
        json{{"objects", {{{"name", "P"}, {"components", {{{"type", "CurvePath"}, {"m_Space", "SIDEWAYS"}}}}}}}});
    EXPECT_FALSE(bad.Loaded());
    EXPECT_NE(bad.Error().find("m_Space"), std::string::npos) << bad.Error();
    // An unknown value must fail the load with an error that names the field and lists the
    // accepted values.
    EXPECT_NE(bad.Error().find("LOCAL, WORLD"), std::string::npos) << bad.Error();
}
