/*
 * Checks which physics messages objects receive, in which order and how often, and how forces and
 * kinematic moves show up in the simulation. MessageLog components append a line of text per
 * message to one shared log, and the tests compare that log whole or count matching lines in it.
 * Time moves only through RunFrames, at a sixtieth of a second a frame after an opening frame of
 * no length, so frame numbers, velocities and positions can be predicted. Layer pairs set to
 * ignore each other are global, so a test that sets one has to undo it.
 */
#include "PhysicsTestKit.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace physics_test;

namespace
{
// Shared by all loggers so that the order of messages across objects is kept; it has to be cleared
// before each test.
std::vector<std::string> s_Log;

// Logs every physics message its object receives, naming the other side and its tag.
class MessageLog : public engine::Component
{
public:
    void OnTriggerEnter(engine::Collider& _Other) override
    {
        s_Log.push_back(GetGameObject().GetName() + " trigger " + _Other.GetGameObject().GetName() + " " +
                        _Other.GetGameObject().GetTag());
    }
    void OnCollisionEnter(const engine::Collision& _Collision) override
    {
        Record("enter", _Collision);
        // Keeps a copy, so a test can inspect the contacts after the callback has returned.
        lastEnter = _Collision;
    }
    void OnCollisionStay(const engine::Collision& _Collision) override { Record("stay", _Collision); }

    engine::Collision lastEnter;

private:
    void Record(const char* _What, const engine::Collision& _Collision)
    {
        // The frame number lets a test ask for a message in one particular frame.
        s_Log.push_back(GetGameObject().GetName() + " " + _What + " " + _Collision.gameObject->GetName() + " frame " +
                        std::to_string(engine::Time::GetFrameCount()));
    }
};

// Throws its own rigid body in its creation step, before the body is in the world.
class Thrower : public engine::Component
{
public:
    // With the mass of 2 used in the scene below, this impulse means a velocity of (1, 3, 0).
    void Awake() override { GetComponent<engine::Rigidbody>()->AddForce({2, 6, 0}, engine::ForceMode::IMPULSE); }
};

// Counts lines that contain the text anywhere, so a short text matches more: "frame 12" would also
// count frame 120.
int Count(const std::string& _Text)
{
    int n = 0;
    for (const std::string& line : s_Log)
        n += line.find(_Text) != std::string::npos ? 1 : 0;
    return n;
}
} // namespace

// Makes the component known to scene files under this type name, which the JSON of the creation
// step test uses.
ENGINE_REGISTER_COMPONENT(Thrower, "PhysicsTestThrower")

namespace
{
class PhysicsMessageTest : public ::testing::Test
{
protected:
    void SetUp() override { s_Log.clear(); }
    engine_test::TestScene m_Scene;
};

TEST_F(PhysicsMessageTest, ObjectMovedThroughATriggerByItsTransformEntersOnce)
{
    engine::BoxCollider& bonus = AddBox(m_Scene.Get(), "bonus", {0, 0, 5}, {2, 2, 2}, true);
    bonus.GetGameObject().AddComponent<MessageLog>();
    engine::SphereCollider& shot = AddSphere(m_Scene.Get(), "shot", {0, 0, 0}, 0.2f);
    shot.GetGameObject().SetTag("Projectile");
    shot.GetGameObject().AddComponent<MessageLog>();

    // Moved by its own code at 0.5 units a frame, through the box and out the other side.
    for (int frame = 0; frame < 24; ++frame)
    {
        // The box spans z 4 to 6 and the sphere has radius 0.2, so they overlap from z 3.8 to 6.2,
        // which is frames 8 to 12. Five overlapping frames must still give one message per side.
        shot.GetTransform().SetPosition({0, 0, 0.5f * frame});
        m_Scene.RunFrames(1);
    }
    EXPECT_EQ(s_Log, (std::vector<std::string>{"bonus trigger shot Projectile", "shot trigger bonus Untagged"}));

    // Back through in one jump far longer than the box: the passage is still seen, once.
    s_Log.clear();
    // The last position was z 11.5, so neither end of this jump touches the box; only a check
    // along the path can notice it.
    shot.GetTransform().SetPosition({0, 0, -3});
    m_Scene.RunFrames(2);
    EXPECT_EQ(Count("bonus trigger shot"), 1);
    m_Scene.RunFrames(2);
    EXPECT_EQ(Count("bonus trigger shot"), 1);
}

TEST_F(PhysicsMessageTest, TriggerMessagesComeInCreationOrderAndSkipOtherTriggers)
{
    for (const char* name : {"zoneA", "zoneB"})
        AddBox(m_Scene.Get(), name, {0, 0, 0}, {4, 4, 4}, true).GetGameObject().AddComponent<MessageLog>();
    AddBox(m_Scene.Get(), "zoneC", {0, 0, 0}, {4, 4, 4}, true).GetGameObject().AddComponent<MessageLog>();
    // The names are reversed on purpose: "second" is created before "first", and below it is moved
    // after it. The expected log therefore follows creation order, not name or order of movement.
    AddSphere(m_Scene.Get(), "second", {0, 10, 0}, 0.5f);
    AddSphere(m_Scene.Get(), "first", {0, 10, 0}, 0.5f);
    m_Scene.RunFrames(1);
    EXPECT_TRUE(s_Log.empty()) << "overlapping triggers do not report each other";

    m_Scene.Get().Find("first")->GetTransform().SetPosition({0, 0, 0});
    m_Scene.Get().Find("second")->GetTransform().SetPosition({0, 0, 0});
    m_Scene.RunFrames(3);
    // Messages are grouped by trigger, and within one trigger they follow the creation order of
    // the spheres.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"zoneA trigger second Untagged", "zoneA trigger first Untagged",
                                               "zoneB trigger second Untagged", "zoneB trigger first Untagged",
                                               "zoneC trigger second Untagged", "zoneC trigger first Untagged"}));

    // A layer pair set to ignore each other reports nothing.
    const int projectile = engine::Layers::NameToLayer("Projectile");
    const int bonus = engine::Layers::NameToLayer("Bonus");
    engine::Physics::IgnoreLayerCollision(projectile, bonus);
    s_Log.clear();
    engine::GameObject& ignored = *m_Scene.Get().Find("first");
    ignored.SetLayer(projectile);
    m_Scene.Get().Find("zoneA")->SetLayer(bonus);
    // Leaves the zones for one frame so that coming back counts as a new entry. The other sphere
    // stays inside and so adds nothing to the log.
    ignored.GetTransform().SetPosition({0, 10, 0});
    m_Scene.RunFrames(1);
    ignored.GetTransform().SetPosition({0, 0, 0});
    m_Scene.RunFrames(1);
    // The setting outlives the scene, so it is restored before the log is compared.
    engine::Physics::IgnoreLayerCollision(projectile, bonus, false);
    EXPECT_EQ(s_Log, (std::vector<std::string>{"zoneB trigger first Untagged", "zoneC trigger first Untagged"}));
}

TEST_F(PhysicsMessageTest, RigidBodyFallsOntoABoxEntersOnceThenStays)
{
    AddBox(m_Scene.Get(), "floor", {0, -0.5f, 0}, {10, 1, 10}).GetGameObject().AddComponent<MessageLog>();
    engine::SphereCollider& ball = AddSphere(m_Scene.Get(), "ball", {0, 3, 0}, 0.5f);
    MessageLog& ballLog = *ball.GetGameObject().AddComponent<MessageLog>();
    engine::Rigidbody& body = *ball.GetGameObject().AddComponent<engine::Rigidbody>();
    body.AddForce({0, -2, 0}, engine::ForceMode::IMPULSE);

    // Frame 0 lasts no time; the first step is in frame 1.
    m_Scene.RunFrames(2);
    // One step adds 9.81 / 60, about 0.16, to the impulse's 2 units a second downward.
    EXPECT_NEAR(body.GetVelocity().y, -2.0f - 9.81f / 60.0f, 1e-3f);
    EXPECT_LT(ball.GetTransform().GetPosition().y, 3.0f);

    // Together with the two frames above this makes 121, numbered 0 to 120, which is why a stay is
    // looked for in frame 120.
    m_Scene.RunFrames(119);
    ASSERT_EQ(Count("ball enter floor"), 1);
    ASSERT_EQ(Count("floor enter ball"), 1);
    // The centre falls 2.5 units from a start speed of 2, landing after about 0.54 s or 32 frames.
    // That leaves well over 60 frames of resting contact.
    EXPECT_GT(Count("ball stay floor"), 60);
    // Enter comes first, then stays in every later frame.
    const auto enter = std::find_if(s_Log.begin(), s_Log.end(), [](const std::string& _L) { return _L.starts_with("ball enter"); });
    const auto stay = std::find_if(s_Log.begin(), s_Log.end(), [](const std::string& _L) { return _L.starts_with("ball stay"); });
    EXPECT_LT(enter, stay);
    EXPECT_EQ(Count("ball stay floor frame 120"), 1);

    ASSERT_FALSE(ballLog.lastEnter.contacts.empty());
    const engine::ContactPoint& contact = ballLog.lastEnter.contacts.front();
    EXPECT_NEAR(contact.normal.y, 1.0f, 1e-3f) << "points from the floor toward the ball";
    // The floor is 1 thick and centred at -0.5, so its top is at y = 0.
    EXPECT_NEAR(contact.point.y, 0.0f, 0.05f);
    EXPECT_EQ(contact.otherCollider->GetGameObject().GetName(), "floor");
    EXPECT_EQ(ballLog.lastEnter.collider, contact.otherCollider);
    // At rest on the floor.
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 0.05f);

    // Moved to a layer that ignores the floor's, it falls through.
    const int projectile = engine::Layers::NameToLayer("Projectile");
    engine::Physics::IgnoreLayerCollision(projectile, engine::Layers::c_Default);
    // The rule alone changes nothing while the ball is still on the default layer; the frames show
    // that it keeps resting until its own layer changes.
    m_Scene.RunFrames(5);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.5f, 0.02f);
    ball.GetGameObject().SetLayer(projectile);
    s_Log.clear();
    m_Scene.RunFrames(30);
    engine::Physics::IgnoreLayerCollision(projectile, engine::Layers::c_Default, false);
    // Half a second of free fall is about 1.2 units, taking the centre from 0.5 to around -0.7.
    EXPECT_LT(ball.GetTransform().GetPosition().y, -0.5f);
    EXPECT_EQ(Count("stay"), 0);
}

TEST_F(PhysicsMessageTest, ImpulseInACreationStepCarriesIntoTheWorld)
{
    // Built from a file: the thrower's Awake runs before the body's OnEnable puts it in the world.
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "fragment"},
           {"transform", {{"position", {0, 1, 0}}}},
           {"components",
            {{{"type", "PhysicsTestThrower"}},
             {{"type", "SphereCollider"}, {"m_Radius", 0.1}},
             {{"type", "Rigidbody"}, {"m_Mass", 2.0}, {"m_Drag", 0.0}}}}}}}};
    ASSERT_TRUE(m_Scene.Reload(scene)) << m_Scene.Error();
    engine::Rigidbody& body = *m_Scene.Get().Find("fragment")->GetComponent<engine::Rigidbody>();
    // Read before any frame has run: the impulse given in Awake must already show as 2 / 2 = 1.
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 1.0f);

    m_Scene.RunFrames(2);
    const glm::vec3 v = body.GetVelocity();
    EXPECT_NEAR(v.x, 1.0f, 1e-4f);
    // The upward 6 / 2 = 3 has lost one step of gravity, since only the second of the two frames
    // lasts any time.
    EXPECT_NEAR(v.y, 3.0f - 9.81f / 60.0f, 1e-3f);
    EXPECT_NEAR(body.GetTransform().GetPosition().x, 1.0f / 60.0f, 1e-4f);

    // Without gravity and with the body kinematic, nothing pulls it down any more.
    body.SetUseGravity(false);
    m_Scene.RunFrames(1);
    EXPECT_NEAR(body.GetVelocity().y, 3.0f - 9.81f / 60.0f, 1e-3f);
    body.SetKinematic(true);
    const glm::vec3 before = body.GetTransform().GetPosition();
    m_Scene.RunFrames(3);
    // The body was still rising when it became kinematic, so an unchanged position shows that its
    // old velocity no longer moves it.
    EXPECT_EQ(body.GetTransform().GetPosition(), before);
}

TEST_F(PhysicsMessageTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes)
{
    engine::BoxCollider& paddle = AddBox(m_Scene.Get(), "paddle", {-3, 0.5f, 0}, {1, 1, 1});
    paddle.GetGameObject().AddComponent<engine::Rigidbody>()->SetKinematic(true);
    engine::BoxCollider& crate = AddBox(m_Scene.Get(), "crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.GetGameObject().AddComponent<MessageLog>();
    // Without gravity the crate hangs level with the paddle, so no floor is needed and any
    // movement comes from the push.
    crate.GetGameObject().AddComponent<engine::Rigidbody>()->SetUseGravity(false);

    for (int frame = 1; frame <= 30; ++frame)
    {
        // The unit boxes touch when the paddle reaches x = -1, at frame 20. The last ten frames
        // push it on to x = 0, where the crate stood.
        paddle.GetTransform().SetPosition({-3 + 0.1f * frame, 0.5f, 0});
        m_Scene.RunFrames(1);
    }
    EXPECT_EQ(Count("crate enter paddle"), 1);
    EXPECT_GT(crate.GetTransform().GetPosition().x, 0.05f);
    // The contact must not push the paddle back: a kinematic body stays where its transform was
    // put.
    EXPECT_NEAR(paddle.GetTransform().GetPosition().x, 0.0f, 1e-5f);
}
} // namespace
