#include "PhysicsTestKit.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace physics_test;
using engine::Physics;

namespace
{
constexpr float c_Tolerance = 1e-4f;

TEST(PhysicsQueryTest, RayOnMeshReportsInterpolatedSecondTextureCoordinate)
{
    engine_test::TestScene scene;
    // The same quad placed plainly, and moved, turned and scaled: the coordinate is read in the
    // mesh's own space either way.
    engine::MeshCollider& plain = AddQuad(scene.Get(), "plain", {0, 0, 0});
    engine::MeshCollider& moved = AddQuad(scene.Get(), "moved", {10, 1, 0});
    moved.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    moved.GetTransform().SetLocalScale({2, 1, 2});

    struct Case
    {
        glm::vec3 origin;
        const engine::Collider* expected;
        glm::vec2 uv2;
        float distance;
    };
    // A 90 degree yaw maps local (x, z) to world (z, -x): local (0.5, 1.5) doubled lies at
    // world (10 + 3, 1, -1).
    const Case cases[] = {
        {{1.5f, 5, 0.5f}, &plain, QuadUv2(1.5f, 0.5f), 5.0f},   // first triangle
        {{0.25f, 3, 1.5f}, &plain, QuadUv2(0.25f, 1.5f), 3.0f}, // second triangle
        {{13, 4, -1}, &moved, QuadUv2(0.5f, 1.5f), 3.0f},
    };
    for (const Case& c : cases)
    {
        const auto hit = Physics::Raycast(c.origin, {0, -1, 0}, 100.0f);
        ASSERT_TRUE(hit) << c.origin.x;
        EXPECT_EQ(hit->collider.Get(), c.expected);
        EXPECT_NEAR(hit->textureCoord2.x, c.uv2.x, c_Tolerance);
        EXPECT_NEAR(hit->textureCoord2.y, c.uv2.y, c_Tolerance);
        EXPECT_NEAR(hit->distance, c.distance, c_Tolerance);
        EXPECT_NEAR(hit->normal.y, 1.0f, c_Tolerance);
        EXPECT_GE(hit->triangleIndex, 0);
    }

    // Seen from below the quad is hit too, with the normal facing the ray.
    const auto below = Physics::Raycast(glm::vec3(1.5f, -2, 0.5f), {0, 1, 0});
    ASSERT_TRUE(below);
    EXPECT_NEAR(below->normal.y, -1.0f, c_Tolerance);
    EXPECT_NEAR(below->textureCoord2.x, QuadUv2(1.5f, 0.5f).x, c_Tolerance);
}

TEST(PhysicsQueryTest, RayStopsAtItsMaximumLength)
{
    engine_test::TestScene scene;
    AddBox(scene.Get(), "wall", {0, 0, 5}, {4, 4, 1}); // front face at z = 4.5

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.49f));
    const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 3}, 4.51f); // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, c_Tolerance);
    EXPECT_NEAR(hit->point.z, 4.5f, c_Tolerance);
    EXPECT_NEAR(hit->normal.z, -1.0f, c_Tolerance);
    // Unbounded rays stay precise far from the origin of the world.
    const auto far = Physics::Raycast({0, 0, -5000}, {0, 0, 1});
    ASSERT_TRUE(far);
    EXPECT_NEAR(far->distance, 5004.5f, 1e-2f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST(PhysicsQueryTest, RaysPassThroughTriggersAndSkipMaskedAndStartingShapes)
{
    engine_test::TestScene scene;
    AddBox(scene.Get(), "bonus", {0, 0, 3}, {2, 2, 2}, true);
    engine::BoxCollider& ignored = AddBox(scene.Get(), "ignored", {0, 0, 6}, {2, 2, 0.5f});
    ignored.GetGameObject().SetLayer(engine::Layers::c_IgnoreRaycast);
    AddBox(scene.Get(), "wall", {0, 0, 10}, {2, 2, 1});
    // A projectile casting from inside its own collider does not meet it, whatever its shape.
    AddSphere(scene.Get(), "projectile", {0, 0, 0}, 0.25f);
    AddBox(scene.Get(), "crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    engine::CapsuleCollider& capsule = *MakeObject(scene.Get(), "capsule", {0, 0, 0}).AddComponent<engine::CapsuleCollider>();
    capsule.SetDirection(2);

    const auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().GetName(), "wall");
    EXPECT_NEAR(hit->distance, 9.5f, c_Tolerance);

    const auto masked = Physics::Raycast({0, 0, 0}, {0, 0, 1}, Physics::c_Infinity, engine::Layers::GetMask({"Ignore Raycast"}));
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->collider->GetGameObject().GetName(), "ignored");

    // From outside they are hit: the capsule reaches farthest back.
    const auto back = Physics::Raycast({0, 0, -3}, {0, 0, 1});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->collider->GetGameObject().GetName(), "capsule");
    EXPECT_NEAR(back->distance, 2.0f, c_Tolerance);
}

TEST(PhysicsQueryTest, OverlapSphereFindsExactlyTheTouchingColliders)
{
    engine_test::TestScene scene;
    engine::Scene& s = scene.Get();
    // A sphere of radius 1 at the origin; each shape is placed either just inside or just outside.
    AddBox(s, "boxIn", {1.45f, 0, 0}, {1, 1, 1});     // near face at 0.95
    AddBox(s, "boxOut", {-1.55f, 0, 0}, {1, 1, 1});   // near face at -1.05
    AddSphere(s, "sphereIn", {0, 1.4f, 0}, 0.5f);     // gap -0.1
    AddSphere(s, "sphereOut", {0, -1.6f, 0}, 0.5f);   // gap 0.1
    engine::CapsuleCollider& capsule = *MakeObject(s, "capsuleIn", {0, 0, 1.4f}).AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.5f);
    AddQuad(s, "meshIn", {-1, 0.9f, -1});             // plane y = 0.9 across the sphere
    AddQuad(s, "meshOut", {-1, -1.1f, -1});
    AddBox(s, "trigger", {0, 0, 0}, {1, 1, 1}, true); // queries never see triggers
    engine::BoxCollider& ignored = AddBox(s, "ignored", {0, 0, -1.2f}, {1, 1, 1});
    ignored.GetGameObject().SetLayer(engine::Layers::c_IgnoreRaycast);

    EXPECT_EQ(NamesOf(Physics::OverlapSphere({0, 0, 0}, 1.0f)),
              (std::vector<std::string>{"boxIn", "sphereIn", "capsuleIn", "meshIn"}));
    EXPECT_EQ(NamesOf(Physics::OverlapSphere({0, 0, 0}, 1.0f, engine::Layers::GetMask({"Ignore Raycast"}))),
              (std::vector<std::string>{"ignored"}));
    EXPECT_TRUE(Physics::OverlapSphere({50, 0, 0}, 1.0f).empty());
}

TEST(PhysicsQueryTest, SphereSweepReturnsEveryHitNearestFirst)
{
    engine_test::TestScene scene;
    engine::Scene& s = scene.Get();
    AddBox(s, "start", {0, 0, 0}, {1, 1, 1});          // overlapped where the sweep starts
    AddBox(s, "far", {0, 0, 12}, {2, 2, 1});           // face at 11.5
    AddSphere(s, "near", {0.8f, 0, 4}, 0.5f);          // off the axis but within reach
    AddQuad(s, "floor", {-1, -0.6f, 6});               // grazed from above by the sweep
    AddBox(s, "aside", {3, 0, 4}, {1, 1, 1});          // out of reach
    AddBox(s, "beyond", {0, 0, 30}, {1, 1, 1});        // past the maximum distance
    AddBox(s, "trigger", {0, 0, 8}, {2, 2, 2}, true);  // never hit

    const std::vector<engine::RaycastHit> hits = Physics::SphereCastAll({0, 0, 0}, 0.75f, {0, 0, 1}, 20.0f);
    std::vector<std::string> names;
    for (const engine::RaycastHit& hit : hits)
        names.push_back(hit.collider->GetGameObject().GetName());
    ASSERT_EQ(names, (std::vector<std::string>{"start", "near", "floor", "far"}));

    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, c_Tolerance);
    // The sphere touches the far face when its centre is one radius before it.
    EXPECT_NEAR(hits[3].distance, 11.5f - 0.75f, 1e-2f);
    EXPECT_NEAR(hits[3].point.z, 11.5f, 1e-2f);
    EXPECT_NEAR(hits[3].normal.z, -1.0f, 1e-3f);
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_LE(hits[i - 1].distance, hits[i].distance);
}

TEST(PhysicsQueryTest, MovedStaticCollidersAreSeenByTheNextQuery)
{
    engine_test::TestScene scene;
    engine::SphereCollider& sphere = AddSphere(scene.Get(), "ball", {0, 0, 5}, 0.5f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));

    // Moved, resized and disabled between queries, with no frame run.
    sphere.GetTransform().SetPosition({0, 10, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    const auto up = Physics::Raycast({0, 0, 5}, {0, 1, 0});
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->distance, 9.5f, c_Tolerance);
    sphere.SetRadius(1.0f);
    EXPECT_NEAR(Physics::Raycast({0, 0, 5}, {0, 1, 0})->distance, 9.0f, c_Tolerance);
    // A parent's move carries its child collider.
    engine::GameObject& parent = MakeObject(scene.Get(), "parent", {0, 0, 0});
    sphere.GetTransform().SetParent(&parent.GetTransform());
    parent.GetTransform().SetPosition({0, -5, 0});
    EXPECT_NEAR(Physics::Raycast({0, 0, 5}, {0, 1, 0})->distance, 4.0f, c_Tolerance);

    sphere.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 1, 0}));
    sphere.SetEnabled(true);
    sphere.GetGameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 1, 0}));
    sphere.GetGameObject().SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 5}, {0, 1, 0}));
}

TEST(PhysicsQueryTest, UnloadingTheSceneEmptiesTheWorld)
{
    engine_test::TestScene scene;
    AddBox(scene.Get(), "wall", {0, 0, 5}, {1, 1, 1});
    AddQuad(scene.Get(), "floor", {0, 0, 0});
    scene.RunFrames(1);
    ASSERT_EQ(engine::PhysicsWorld::Get().GetColliderCount(), 2u);

    ASSERT_TRUE(scene.Reload({{"objects", nlohmann::json::array()}}));
    EXPECT_EQ(engine::PhysicsWorld::Get().GetColliderCount(), 0u);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 2.0f).empty());
}
} // namespace
