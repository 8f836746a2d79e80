/*
 * Checks two small visual components by running them in scenes built from JSON. The rotation test
 * compares an object's orientation after a number of frames with one worked out directly from its
 * start. The colour test repeats the random draws from the same seed and expects the same colours,
 * while a second object with the same box shows that the shared mesh is left alone.
 */
#include "TestScene.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using nlohmann::json;

TEST(RotatingScriptTest, TurnsItsObjectAFixedAngleAboutItsOwnAxisEveryFrame)
{
    struct Case
    {
        glm::vec3 axis;
        // Null leaves the key out of the component, so the script's own default speed applies.
        json speed;
        glm::vec3 startEuler;
        int frames;
        // Frames times degrees per frame: 18 frames at the default 5 give 90, and 7 at 10 give 70.
        float expectedDegrees;
    };
    const Case cases[] = {
        // The default: 5 degrees a frame about up, 300 degrees over 60 frames.
        {{0, 1, 0}, nullptr, {0, 0, 0}, 60, 300.0f},
        // The axis is taken in the object's own axes, and its length does not matter.
        {{0, 3, 0}, nullptr, {0, 0, 90}, 18, 90.0f},
        {{1, 0, 1}, 10.0, {30, 45, 0}, 7, 70.0f},
        // No axis, no turn.
        {{0, 0, 0}, 10.0, {0, 20, 0}, 5, 0.0f},
    };
    for (const Case& c : cases)
    {
        json component = {
            {"type", "RotatingScript"}, {"xRotation", c.axis.x}, {"yRotation", c.axis.y}, {"zRotation", c.axis.z}};
        if (!c.speed.is_null())
            component["SpeedRotation"] = c.speed;
        engine_test::TestScene scene(
            json{{"objects",
                  {{{"name", "Fan"},
                    {"transform", {{"rotation", {c.startEuler.x, c.startEuler.y, c.startEuler.z}}}},
                    {"components", {component}}}}}});
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        engine::Transform& fan = scene.Get().Find("Fan")->GetTransform();
        // Copied after loading and before the first frame, so it holds the start rotation from the
        // scene.
        const glm::quat start = fan.GetLocalRotation();
        scene.RunFrames(c.frames);

        glm::quat expected = start;
        // The zero axis is left out because normalising it would divide by zero. Multiplying on
        // the right turns about the object's own axis; on the left it would be the parent's.
        if (c.expectedDegrees != 0.0f)
            expected = start * glm::angleAxis(glm::radians(c.expectedDegrees), glm::normalize(c.axis));
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(fan.GetLocalRotation(), expected)), 1.0f, 1e-5f)
            << c.axis.x << " " << c.axis.y << " " << c.axis.z;
    }
}

TEST(RandomVertColorsTest, ColoursEveryVertexOfAnOwnCopyOfTheMeshOnce)
{
    const json box = {{"primitive", "box"}, {"size", {1, 1, 1}}};
    engine_test::TestScene scene(
        json{{"objects",
              {{{"name", "Painted"},
                {"components", {{{"type", "MeshFilter"}, {"m_Mesh", box}}, {{"type", "RandomVertColors"}}}}},
               {{"name", "Plain"}, {"components", {{{"type", "MeshFilter"}, {"m_Mesh", box}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    auto* painted = scene.Get().Find("Painted")->GetComponent<engine::MeshFilter>();
    auto* plain = scene.Get().Find("Plain")->GetComponent<engine::MeshFilter>();
    const std::shared_ptr<const engine::Mesh> shared = plain->GetMesh();
    // Before the first frame both filters hold the very same mesh, so a change made in place would
    // show on the plain object as well.
    ASSERT_EQ(painted->GetMesh(), shared);
    // A box has 6 faces with 4 vertices each.
    ASSERT_EQ(shared->GetVertexCount(), 24u);

    // Seeded directly before the frame, so that the component's draws are the first ones after it.
    engine::Random::InitState(1234);
    scene.RunFrames(1);
    // The same draws again: red, green, blue per vertex, vertices in order.
    engine::Random::InitState(1234);
    const engine::Mesh& own = *painted->GetMesh();
    ASSERT_NE(&own, shared.get());
    ASSERT_EQ(own.GetColors().size(), 24u);
    for (const glm::vec4& color : own.GetColors())
    {
        // Three separate statements fix the order of the draws; as arguments of one call they
        // could be evaluated in any order.
        const float r = engine::Random::Range(0.0f, 1.0f);
        const float g = engine::Random::Range(0.0f, 1.0f);
        const float b = engine::Random::Range(0.0f, 1.0f);
        EXPECT_EQ(color, glm::vec4(r, g, b, 1.0f));
    }
    EXPECT_EQ(own.GetVertices(), shared->GetVertices());
    EXPECT_EQ(own.GetTriangles(), shared->GetTriangles());
    // The shared mesh is untouched, and the colours are drawn only once.
    EXPECT_TRUE(shared->GetColors().empty() || shared->GetColors() != own.GetColors());
    EXPECT_EQ(plain->GetMesh(), shared);
    // A copy, not a reference, so later frames cannot change what is compared.
    const std::vector<glm::vec4> first = own.GetColors();
    scene.RunFrames(3);
    EXPECT_EQ(painted->GetMesh()->GetColors(), first);
}
