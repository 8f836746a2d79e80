/*
 * Checks what colliders report about themselves and how they get their shape: world bounds, fields
 * read from scene JSON, mesh data given in code or by file, and the link to a rigid body. Most
 * tests build a small scene, then confirm the collider's state with a downward ray whose hit point
 * and second texture coordinates can be worked out by hand. Each test owns its scene, while the
 * rays go through the static Physics interface and so see whatever that scene has put in the
 * world.
 */
#include "PhysicsTestKit.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Destroy.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace physics_test;
using engine::Physics;

namespace
{
void ExpectVec(const glm::vec3& _Actual, const glm::vec3& _Expected, float _Tolerance = 1e-4f)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, _Tolerance);
    EXPECT_NEAR(_Actual.y, _Expected.y, _Tolerance);
    EXPECT_NEAR(_Actual.z, _Expected.z, _Tolerance);
}

TEST(ColliderTest, BoundsAreExactWorldBoxesOfTheShapes)
{
    engine_test::TestScene scene;
    engine::Scene& s = scene.Get();

    // Sizes just under a threshold stay under it: no collision margin leaks into the bounds.
    engine::BoxCollider& box = AddBox(s, "box", {1, 2, 3}, {1.9f, 3.99f, 1.9f});
    // The expected size is the set size itself, so a margin of even a hundredth per side would
    // fail the 1e-4 tolerance.
    ExpectVec(box.GetBounds().GetSize(), {1.9f, 3.99f, 1.9f});
    ExpectVec(box.GetBounds().center, {1, 2, 3});

    // Centre offset and scale follow the transform; a 90 degree yaw swaps x and z.
    box.SetCenter({0, 1, 0});
    box.GetTransform().SetLocalScale({2, 1, 1});
    box.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // The local x size 1.9 doubles to 3.8 and the yaw lays it along z, while the unscaled 1.9 of z
    // ends up along x. The offset lies on the turning axis, so the centre only rises from y 2 to
    // 3.
    ExpectVec(box.GetBounds().GetSize(), {1.9f, 3.99f, 3.8f});
    ExpectVec(box.GetBounds().center, {1, 3, 3});

    engine::SphereCollider& sphere = AddSphere(s, "sphere", {0, 0, 0}, 0.5f);
    sphere.GetTransform().SetLocalScale({1, 3, 2});
    // A sphere stays round under uneven scale by taking the largest factor: 0.5 * 3 gives radius
    // 1.5, so 3 on each axis.
    ExpectVec(sphere.GetBounds().GetSize(), {3, 3, 3});

    engine::CapsuleCollider& capsule = *MakeObject(s, "capsule", {0, 0, 0}).AddComponent<engine::CapsuleCollider>();
    // Direction 0 lays the capsule along x, so the height shows up in the x size and the diameter
    // in y and z.
    capsule.SetDirection(0);
    capsule.SetHeight(3.0f);
    ExpectVec(capsule.GetBounds().GetSize(), {3, 1, 1});
    capsule.SetHeight(0.2f); // never shorter than its diameter
    ExpectVec(capsule.GetBounds().GetSize(), {1, 1, 1});

    engine::MeshCollider& quad = AddQuad(s, "quad", {0, 0, 0});
    quad.GetTransform().SetLocalScale({3, 1, 0.5f});
    // The 2 x 2 quad becomes 6 by 1 with no thickness at all. Its corner, not its middle, sits at
    // the object's origin, hence the centre at half the size.
    ExpectVec(quad.GetBounds().GetSize(), {6, 0, 1});
    ExpectVec(quad.GetBounds().center, {3, 0, 0.5f});

    // Bounds are there before the collider is enabled (a creation step may ask).
    box.SetEnabled(false);
    ExpectVec(box.GetBounds().GetSize(), {1.9f, 3.99f, 3.8f});
}

TEST(ColliderTest, SceneFilesHoldColliderAndBodyFields)
{
    // The second texture coordinates run from 0 to 1 over 2 units, so a local point (x, z) reads
    // (x / 2, z / 2).
    const nlohmann::json quad = {{"positions", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}},
                                 {"indices", {0, 2, 1, 0, 3, 2}},
                                 {"uv2", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}};
    const nlohmann::json description = {
        {"objects",
         {{{"name", "bonus"},
           {"components", {{{"type", "BoxCollider"}, {"m_IsTrigger", true}, {"m_Size", {2, 3, 4}}, {"m_Center", {0, 1, 0}}}}}},
          {{"name", "ball"},
           {"transform", {{"position", {0, 5, 0}}}},
           {"components",
            {{{"type", "SphereCollider"}, {"m_Radius", 0.25}},
             {{"type", "Rigidbody"}, {"m_Mass", 3.0}, {"m_UseGravity", false}, {"m_IsKinematic", false}, {"m_Drag", 0.5},
              {"m_AngularDrag", 0.1}}}}},
          {{"name", "pill"},
           {"components", {{{"type", "CapsuleCollider"}, {"m_Radius", 0.2}, {"m_Height", 1.0}, {"m_Direction", 2}}}}},
          {{"name", "ground"},
           {"transform", {{"position", {10, 0, 0}}}},
           {"components", {{{"type", "MeshCollider"}, {"m_MeshData", quad}}}}}}}};
    engine_test::TestScene scene(description);
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::Scene& s = scene.Get();

    const engine::BoxCollider& bonus = *s.Find("bonus")->GetComponent<engine::BoxCollider>();
    EXPECT_TRUE(bonus.IsTrigger());
    ExpectVec(bonus.GetSize(), {2, 3, 4});
    ExpectVec(bonus.GetCenter(), {0, 1, 0});
    const engine::Rigidbody& body = *s.Find("ball")->GetComponent<engine::Rigidbody>();
    EXPECT_EQ(body.GetMass(), 3.0f);
    EXPECT_FALSE(body.GetUseGravity());
    EXPECT_EQ(body.GetDrag(), 0.5f);
    EXPECT_EQ(s.Find("pill")->GetComponent<engine::CapsuleCollider>()->GetDirection(), 2);

    // The ground stands at x = 10, so this ray meets local (1.5, 0.5) and should read (0.75,
    // 0.25).
    const auto hit = Physics::Raycast({11.5f, 1, 0.5f}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->textureCoord2.x, 0.75f, 1e-4f);
    EXPECT_NEAR(hit->textureCoord2.y, 0.25f, 1e-4f);

    // A live clone shares the mesh and copies every field.
    engine::GameObject& copy = *engine::Instantiate(*s.Find("ground"));
    // The clone starts on top of its source; moving it away lets the next ray tell the two apart.
    // World x 21.5 is local 1.5 again, so the same coordinate is expected.
    copy.GetTransform().SetPosition({20, 0, 0});
    const auto cloneHit = Physics::Raycast({21.5f, 1, 0.5f}, {0, -1, 0});
    ASSERT_TRUE(cloneHit);
    EXPECT_EQ(&cloneHit->collider->GetGameObject(), &copy);
    EXPECT_NEAR(cloneHit->textureCoord2.x, 0.75f, 1e-4f);
    const engine::GameObject& ball = *engine::Instantiate(*s.Find("ball"));
    EXPECT_EQ(ball.GetComponent<engine::Rigidbody>()->GetMass(), 3.0f);
    EXPECT_EQ(ball.GetComponent<engine::SphereCollider>()->GetRadius(), 0.25f);
}

TEST(ColliderTest, BadMeshesAreRefusedWithTheirPlace)
{
    // Pairs a broken mesh description with a fragment of the message that must explain it.
    struct Case
    {
        nlohmann::json mesh;
        const char* fault;
    };
    const Case cases[] = {
        {{{"positions", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {"indices", {0, 1, 3}}}, "index 3 at 2 is past the 3 positions"},
        {{{"positions", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {"indices", {0, 1}}}, "not a multiple of 3"},
        {{{"positions", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {"indices", {0, 1, 2}}, {"uv2", {{0, 0}}}}, "uv2 has 1 entries"},
        {{{"positions", {{0, 0}}}}, "expected an array of 3 numbers"},
    };
    for (const Case& c : cases)
    {
        const nlohmann::json description = {
            {"objects", {{{"name", "ground"}, {"components", {{{"type", "MeshCollider"}, {"m_MeshData", c.mesh}}}}}}}};
        engine_test::TestScene scene(description);
        EXPECT_FALSE(scene.Loaded());
        EXPECT_NE(scene.Error().find(c.fault), std::string::npos) << scene.Error();
        // Besides the fault, the error has to carry the JSON path of the field, so that the author
        // of a scene file can find it.
        EXPECT_NE(scene.Error().find("/objects/0/components/0/m_MeshData"), std::string::npos) << scene.Error();
    }

    // The same check guards arrays handed over in code: the collider stays empty.
    engine_test::TestScene scene;
    engine::MeshCollider& mesh = *MakeObject(scene.Get(), "ground", {0, 0, 0}).AddComponent<engine::MeshCollider>();
    // Index 2 points past the two positions, so the whole mesh is refused and the ray below finds
    // nothing.
    mesh.SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_EQ(mesh.GetMesh(), nullptr);
    EXPECT_FALSE(Physics::Raycast({0.2f, 1, 0.1f}, {0, -1, 0}));
}

TEST(ColliderTest, MeshColliderReadsARenderMesh)
{
    engine_test::TestScene scene;
    engine::Mesh source;
    source.SetVertices({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    source.SetUV2({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Two sub-meshes, one triangle each: both are solid.
    source.SetTriangles({0, 2, 1}, 0);
    // The first triangle covers the half where x > z and this one the half where z > x. The two
    // rays below land one in each, so losing either sub-mesh fails the test.
    source.SetTriangles({0, 3, 2}, 1);
    engine::MeshCollider& mesh = *MakeObject(scene.Get(), "ground", {0, 0, 0}).AddComponent<engine::MeshCollider>();
    mesh.SetMesh(source);
    for (const glm::vec2 xz : {glm::vec2(1.5f, 0.5f), glm::vec2(0.5f, 1.5f)})
    {
        const auto hit = Physics::Raycast({xz.x, 1, xz.y}, {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->textureCoord2.x, xz.x / 2, 1e-4f);
        EXPECT_NEAR(hit->textureCoord2.y, xz.y / 2, 1e-4f);
    }
}

TEST(ColliderTest, TriggerOnABodyFollowsIt)
{
    engine_test::TestScene scene;
    engine::GameObject& crate = MakeObject(scene.Get(), "crate", {0, 10, 0});
    crate.AddComponent<engine::BoxCollider>();
    engine::SphereCollider& sensor = *crate.AddComponent<engine::SphereCollider>();
    sensor.SetRadius(2.0f);
    sensor.SetTrigger(true);
    engine::Rigidbody& body = *crate.AddComponent<engine::Rigidbody>();
    scene.RunFrames(31);

    // The box carries the body; the trigger stays out of the simulation and of the queries.
    EXPECT_EQ(body.GetCollider(), crate.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(sensor.GetAttachedRigidbody(), nullptr);
    const float y = crate.GetTransform().GetPosition().y;
    // 30 timed frames make 0.5 s, for which the closed formula gives a drop of about 1.23. The
    // body has to be below roughly 8.77.
    EXPECT_LT(y, 10.0f - 0.5f * 9.81f * 0.25f);
    const auto hit = Physics::Raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // The ray must stop at the top of the unit box, 0.5 above the centre. Had the sensor of radius
    // 2 counted, the hit would be at y + 2.
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);

    // Removing the box leaves the body without a shape; it stops where it is.
    engine::Destroy(crate.GetComponent<engine::BoxCollider>());
    scene.RunFrames(2);
    // The sensor is still on the object, but a trigger is not taken as a replacement shape.
    EXPECT_EQ(body.GetCollider(), nullptr);
    const float stopped = crate.GetTransform().GetPosition().y;
    scene.RunFrames(5);
    EXPECT_EQ(crate.GetTransform().GetPosition().y, stopped);
}
} // namespace

namespace
{
TEST(ColliderTest, MeshColliderTakesTheMeshOfItsFileOrItsMeshFilter)
{
    const nlohmann::json plane = {{"primitive", "plane"}, {"size", {4, 4}}};
    // The first object names its mesh on the collider itself. The second gives the collider no
    // mesh, so it has to take the one from the MeshFilter beside it.
    const nlohmann::json description = {
        {"objects",
         {{{"name", "own"}, {"components", {{{"type", "MeshCollider"}, {"m_Mesh", plane}}}}},
          {{"name", "filtered"},
           {"transform", {{"position", {10, 0, 0}}}},
           {"components", {{{"type", "MeshFilter"}, {"m_Mesh", plane}}, {{"type", "MeshCollider"}}}}}}}};
    engine_test::TestScene scene(description);
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // Each ray starts half a unit off its object's origin in x and z, well inside the 4 x 4 plane,
    // and one unit above it.
    for (const glm::vec3 origin : {glm::vec3(0.5f, 1, 0.5f), glm::vec3(10.5f, 1, 0.5f)})
    {
        const auto hit = Physics::Raycast(origin, {0, -1, 0});
        ASSERT_TRUE(hit) << origin.x;
        EXPECT_NEAR(hit->distance, 1.0f, 1e-4f);
        EXPECT_GE(hit->triangleIndex, 0);
        // The plane's second texture coordinates span its chart: away from the corner, not zero.
        EXPECT_GT(hit->textureCoord2.x + hit->textureCoord2.y, 0.0f);
    }
}
} // namespace
