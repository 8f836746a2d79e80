/*
 * Tests the rotation convention of transforms, the parent-child chain and the turning helpers,
 * with each test building its own scene. The expected vectors follow from +z being forward and a
 * positive yaw turning +z towards +x.
 */
#include "TestScene.h"

#include "engine/core/Transform.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace
{
// Compares each component with a tolerance of 1e-4, since rotations go through sines and
// quaternions, and prints both vectors on failure.
void ExpectNear(const glm::vec3& _A, const glm::vec3& _B)
{
    EXPECT_TRUE(glm::all(glm::epsilonEqual(_A, _B, 1e-4f))) << _A.x << "," << _A.y << "," << _A.z << " vs " << _B.x
                                                            << "," << _B.y << "," << _B.z;
}
} // namespace

TEST(TransformTest, YawTurnsForwardToSinCosAndEulerAnglesRoundTrip)
{
    engine_test::TestScene scene;
    engine::Transform& t = scene.Get().CreateObject("t").GetTransform();
    t.SetEulerAngles({0, 30, 0});
    ExpectNear(t.Forward(), {std::sin(glm::radians(30.0f)), 0, std::cos(glm::radians(30.0f))});
    // Yaw 90: forward +x, right -z.
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Right(), {0, 0, -1});
    for (const glm::vec3 euler : {glm::vec3(10, 20, 30), glm::vec3(80, 200, 5), glm::vec3(300, 45, 170)})
    {
        t.SetEulerAngles(euler);
        // The angles read back may be a different triple for the same rotation, so the rotations
        // are compared and not the angles.
        const glm::quat back = engine::EulerToQuat(t.GetEulerAngles());
        // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(back, t.GetRotation())), 1.0f, 1e-5f);
    }
}

TEST(TransformTest, ChildrenFollowTheirParentAndKeepTheirWorldPlaceWhenReparented)
{
    engine_test::TestScene scene;
    engine::Transform& parent = scene.Get().CreateObject("parent").GetTransform();
    engine::Transform& child = scene.Get().CreateObject("child", &parent).GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale(glm::vec3(2));
    child.SetLocalPosition({0, 0, 1});
    // Scale 2 turns local (0, 0, 1) into (0, 0, 2), yaw 90 into (2, 0, 0), and the parent's
    // position adds 10 in x.
    ExpectNear(child.GetPosition(), {12, 0, 0});
    ExpectNear(parent.InverseTransformPoint(child.GetPosition()), {0, 0, 1});

    // Cleared first, so only the parent's move can set it again.
    child.SetHasChanged(false);
    parent.Translate({0, 1, 0}, engine::Space::WORLD);
    EXPECT_TRUE(child.HasChanged());
    ExpectNear(child.GetPosition(), {12, 1, 0});

    child.SetParent(nullptr);
    ExpectNear(child.GetPosition(), {12, 1, 0});
    // The child now carries the scale it used to inherit from its parent.
    ExpectNear(child.GetLossyScale(), glm::vec3(2));
    EXPECT_EQ(parent.GetChildCount(), 0u);
    EXPECT_EQ(scene.Get().Find("child"), &child.GetGameObject());
}

TEST(TransformTest, LookAtAndRotateAround)
{
    engine_test::TestScene scene;
    engine::Transform& t = scene.Get().CreateObject("t").GetTransform();
    t.SetPosition({0, 10, -10});
    t.LookAt({0, 0, 0});
    ExpectNear(t.Forward(), glm::normalize(glm::vec3(0, -1, 1)));
    EXPECT_GT(t.Up().y, 0.0f);
    ExpectNear(t.Right(), {1, 0, 0});

    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    // The quarter turn about y takes z to x, so (0, 10, -10) becomes (-10, 10, 0). The forward
    // direction turns with it, which keeps the origin in view.
    ExpectNear(t.GetPosition(), {-10, 10, 0});
    ExpectNear(t.Forward(), glm::normalize(glm::vec3(1, -1, 0)));
}
