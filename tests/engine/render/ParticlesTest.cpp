/*
 * Builds small scenes from JSON, steps them a set number of frames and compares the simulated
 * particles, collision messages and rendered texels with values worked out by hand. Emitter
 * describes a quiet particle system that a test overrides with the fields it needs, and the scene
 * is then searched by object name to get it back. Frame counts matter throughout: the first frame
 * after a load takes no time, so n frames give n - 1 timed steps. The collision tests share a
 * fixture with a box below the emitter and a recorder on both, while the drawing tests need a GL
 * context before they create their render target.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace engine;
using nlohmann::json;

namespace
{
constexpr float c_Dt = Time::c_FixedDeltaTime;

// Emission over time, looping and cone spread start switched off, so a test gets just the
// particles it asks for. _Euler is in degrees; 90 about x turns the emitter to shoot down.
json Emitter(const json& _Fields, const glm::vec3& _Position = glm::vec3(0.0f), const glm::vec3& _Euler = glm::vec3(0.0f))
{
    json system = {{"type", "ParticleSystem"}, {"m_RateOverTime", 0}, {"m_Looping", false}, {"m_ConeAngle", 0}};
    // update replaces a top-level key as a whole: the test's value wins over the default above,
    // and arrays are not merged entry by entry.
    system.update(_Fields);
    return {{"name", "Emitter"},
            {"transform", {{"position", {_Position.x, _Position.y, _Position.z}}, {"rotation", {_Euler.x, _Euler.y, _Euler.z}}}},
            {"components", json::array({system})}};
}

// Remembers the particle collision messages its object gets.
class MessageRecorder : public Component
{
public:
    // One entry per call lets a test check both who was met and how often, since a repeated
    // message would lengthen the list.
    void OnParticleCollision(GameObject& _Other) override { m_From.push_back(_Other.GetName()); }
    std::vector<std::string> m_From;
};

// Needs a loaded scene holding an object named "Emitter", as the lookup is dereferenced at once;
// callers assert Loaded() first. The system belongs to the scene, so the reference must not
// outlive it.
ParticleSystem& SystemOf(const engine_test::TestScene& _Scene)
{
    return *_Scene.Get().Find("Emitter")->GetComponent<ParticleSystem>();
}
} // namespace

TEST(ParticlesTest, ParticlesFallUnderGravityAndChangeOverTheirLifetime)
{
    engine_test::TestScene scene(json{{"objects",
                                       {Emitter({{"m_Bursts", {{{"time", 0}, {"count", 4}}}},
                                                 {"m_StartSpeed", {0, 0}},
                                                 {"m_StartLifetime", {1, 1}},
                                                 {"m_Duration", 1},
                                                 {"m_StartSize", {2, 2}},
                                                 {"m_StartColor", "#FF0000"},
                                                 {"m_ColorOverLifetimeEnd", {1, 1, 1, 0}},
                                                 {"m_SizeOverLifetime", {1, 0}},
                                                 {"m_GravityModifier", 0.5}},
                                                {0, 10, 0})}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    ParticleSystem& system = SystemOf(scene);
    // The first frame after a load lasts no time: the burst at 0 comes with the second.
    scene.RunFrames(1);
    ASSERT_EQ(system.GetParticleCount(), 0u);
    scene.RunFrames(1);
    ASSERT_EQ(system.GetParticleCount(), 4u);

    scene.RunFrames(30);
    // Half of gravity, matching the m_GravityModifier of 0.5 above.
    const glm::vec3 gravity = Physics::GetGravity() * 0.5f;
    for (const ParticleSystem::Particle& particle : system.GetParticles())
    {
        // Thirty steps of velocity += g dt, then position += v dt.
        EXPECT_NEAR(glm::distance(particle.velocity, gravity * (30.0f * c_Dt)), 0.0f, 1e-4f);
        // Velocity changes before position does, so step k moves a particle by k * g * dt * dt.
        // Over thirty steps the factors 1 + 2 + ... + 30 add up to 30 * 31 / 2 = 465.
        EXPECT_NEAR(glm::distance(particle.position, glm::vec3(0, 10, 0) + gravity * (c_Dt * c_Dt * 30.0f * 31.0f / 2.0f)),
                    0.0f, 1e-3f);
        EXPECT_NEAR(particle.GetAge01(), 0.5f, 1e-3f);
        // At half the lifetime the alpha factor has gone from 1 to 0.5, and the size is 2 * 0.5 =
        // 1. Green stays 0 although the end colour has green 1, because the lifetime colour
        // multiplies the start colour instead of replacing it.
        const glm::vec4 color = system.GetColor(particle);
        EXPECT_NEAR(color.r, 1.0f, 1e-3f);
        EXPECT_NEAR(color.g, 0.0f, 1e-3f);
        EXPECT_NEAR(color.a, 0.5f, 1e-3f);
        EXPECT_NEAR(system.GetSize(particle), 1.0f, 1e-3f);
    }
    // Born with a second to live: alive one frame short of it, gone just after.
    scene.RunFrames(28);
    // 30 + 28 = 58 steps since birth, an age of about 0.97 s. The three frames that follow make it
    // 61 steps, just past the one-second lifetime.
    EXPECT_EQ(system.GetParticleCount(), 4u);
    scene.RunFrames(3);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_FALSE(system.IsAlive());
}

TEST(ParticlesTest, EmissionFollowsTheRateBurstsCyclesAndTheCap)
{
    struct Case
    {
        const char* what;
        json fields;
        // Counts the untimed first frame too: 61 frames are 60 steps, which is one second.
        int frames;
        size_t expected;
    };
    // The looping case runs 61 steps, just over 1 s, so its 0.5 s cycles start at 0, 0.5 and 1 and
    // give 3 * 5 = 15. The late burst at 0.5 s is still ahead after 29 steps (0.48 s) and behind
    // after 32 (0.53 s). The single cycle emits 60 * 0.25 = 15 and then stops, and the capped one
    // would reach about 290 without its limit of 20.
    const std::vector<Case> cases = {
        {"rate over one second", {{"m_RateOverTime", 30}, {"m_Duration", 5}}, 61, 30},
        {"a burst each cycle of a loop", {{"m_Looping", true}, {"m_Duration", 0.5}, {"m_Bursts", {{{"time", 0}, {"count", 5}}}}}, 62, 15},
        {"a late burst", {{"m_Bursts", {{{"time", 0.5}, {"count", 3}}}}}, 30, 0},
        {"a late burst, reached", {{"m_Bursts", {{{"time", 0.5}, {"count", 3}}}}}, 33, 3},
        {"no emission after a single cycle", {{"m_RateOverTime", 60}, {"m_Duration", 0.25}}, 61, 15},
        {"capped", {{"m_RateOverTime", 600}, {"m_MaxParticles", 20}}, 30, 20},
        {"not playing on awake", {{"m_PlayOnAwake", false}, {"m_RateOverTime", 60}}, 30, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        json fields = c.fields;
        // Far longer than the longest run, so no particle dies and the count equals what was
        // emitted.
        fields["m_StartLifetime"] = {100, 100};
        engine_test::TestScene scene(json{{"objects", {Emitter(fields)}}});
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        scene.RunFrames(c.frames);
        // A particle due right on a step boundary may fall on either side of it through rounding,
        // hence the tolerance of one. The casts to double keep the difference from wrapping as an
        // unsigned value would.
        EXPECT_NEAR(static_cast<double>(SystemOf(scene).GetParticleCount()), static_cast<double>(c.expected), 1.0);
    }
}

// Load builds the scene and must run first in each test, since RunUntilHit and the pointers below
// depend on it. It may be called again within a test to start over with other fields.
class ParticleCollisionTest : public ::testing::Test
{
protected:
    // A 4 x 1 x 4 box whose top is at y = 0.5, and an emitter above it shooting straight down.
    void Load(const json& _Fields)
    {
        // The emitter sits at y = 3, 2.5 above the top of the box, so at speed 10 the particles
        // arrive after about 0.25 s, or 15 steps. Their five-second lifetime cannot end before
        // that.
        json fields = {{"m_Bursts", {{{"time", 0}, {"count", 5}}}}, {"m_StartSpeed", {10, 10}},
                       {"m_StartLifetime", {5, 5}},           {"m_Collision", true}};
        fields.update(_Fields);
        json box = {{"name", "Box"},
                    {"layer", "Paintable"},
                    {"components", {{{"type", "BoxCollider"}, {"m_Size", {4, 1, 4}}}}}};
        // The old scene goes first: a test scene unloads the active scene when it ends.
        m_Scene.reset();
        // The emitter is off centre in x and z, so a hit point with swapped axes or one taken from
        // the box's centre would not match the expected (0.3, 0.5, -0.2).
        m_Scene = std::make_unique<engine_test::TestScene>(
            json{{"objects", {box, Emitter(fields, {0.3f, 3.0f, -0.2f}, {90, 0, 0})}}});
        // The ASSERT macros return from the function they stand in, which is why Load has to
        // return void.
        ASSERT_TRUE(m_Scene->Loaded()) << m_Scene->Error();
        m_Box = m_Scene->Get().Find("Box");
        m_Emitter = m_Scene->Get().Find("Emitter");
        ASSERT_LT(m_Emitter->GetTransform().Forward().y, -0.999f);
        // Both recorders are attached before RunUntilHit runs its first frame, so the first
        // message is not missed.
        m_BoxMessages = m_Box->AddComponent<MessageRecorder>();
        m_EmitterMessages = m_Emitter->AddComponent<MessageRecorder>();
    }

    // Frames until the box gets its first message; -1 if none within a second.
    int RunUntilHit()
    {
        // Stops on the very frame of the hit, while the collision events of that step can still be
        // read. Frames count from 1, which lets callers test for success with a result above 0.
        for (int frame = 1; frame <= 60; ++frame)
        {
            m_Scene->RunFrames(1);
            if (!m_BoxMessages->m_From.empty())
                return frame;
        }
        return -1;
    }

    std::unique_ptr<engine_test::TestScene> m_Scene;
    // These four point into m_Scene and are set afresh by each Load; values kept from before a
    // reload are stale.
    GameObject* m_Box = nullptr;
    GameObject* m_Emitter = nullptr;
    MessageRecorder* m_BoxMessages = nullptr;
    MessageRecorder* m_EmitterMessages = nullptr;
};

TEST_F(ParticleCollisionTest, AHitReportsThePointAndNormalToBothObjectsOnce)
{
    // An empty object keeps the defaults of Load. A default-constructed json would be null, which
    // update does not accept.
    Load(json::object());
    ASSERT_GT(RunUntilHit(), 0);
    ParticleSystem& system = *m_Emitter->GetComponent<ParticleSystem>();
    // One message per object per step, however many particles hit.
    EXPECT_EQ(m_BoxMessages->m_From, std::vector<std::string>{"Emitter"});
    EXPECT_EQ(m_EmitterMessages->m_From, std::vector<std::string>{"Box"});
    std::vector<ParticleCollisionEvent> events;
    // Events are kept per particle, unlike messages: five particles give five events here but one
    // message.
    ASSERT_EQ(system.GetCollisionEvents(*m_Box, events), 5);
    for (const ParticleCollisionEvent& event : events)
    {
        // With no cone spread the particles fall straight down, so they share the point right
        // below the emitter.
        EXPECT_NEAR(glm::distance(event.intersection, glm::vec3(0.3f, 0.5f, -0.2f)), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(event.normal, glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
        // The recorded velocity is the one on arrival, about -10, not what is left after the
        // collision.
        EXPECT_LT(event.velocity.y, -9.0f);
        EXPECT_EQ(event.collider.Get(), m_Box->GetComponent<Collider>());
    }
    EXPECT_TRUE(system.GetCollisionEvents(*m_Emitter).empty());
    // A whole lifetime lost at the hit: the particles are gone, and the next step reports nothing.
    EXPECT_EQ(system.GetParticleCount(), 0u);
    m_Scene->RunFrames(1);
    EXPECT_TRUE(system.GetCollisionEvents(*m_Box).empty());
    EXPECT_EQ(m_BoxMessages->m_From.size(), 1u);
}

TEST_F(ParticleCollisionTest, BouncingParticlesLeaveTheSurfaceWithTheKeptShareOfTheirSpeed)
{
    Load({{"m_Bounce", 0.5}, {"m_LifetimeLoss", 0}});
    ASSERT_GT(RunUntilHit(), 0);
    ParticleSystem& system = *m_Emitter->GetComponent<ParticleSystem>();
    ASSERT_EQ(system.GetParticleCount(), 5u);
    // The arrival velocity points down, so the sign is turned to get a positive speed of about 10.
    const float impact = -system.GetCollisionEvents(*m_Box).front().velocity.y;
    for (const ParticleSystem::Particle& particle : system.GetParticles())
    {
        // Half of the arrival speed, now upwards, or about 5. The tolerance leaves room for what
        // gravity changes within the step.
        EXPECT_NEAR(particle.velocity.y, 0.5f * impact, 0.5f);
        EXPECT_GE(particle.position.y, 0.5f);
        EXPECT_NEAR(particle.remaining, 5.0f - c_Dt * 16.0f, 0.5f) << "no lifetime lost";
    }
}

TEST_F(ParticleCollisionTest, CollidersOutsideTheMaskAndSilencedSystemsSendNothing)
{
    // The box is on the "Paintable" layer, so a mask naming just "Default" lets the particles pass
    // through it.
    Load({{"m_CollidesWith", {"Default"}}});
    EXPECT_EQ(RunUntilHit(), -1);
    EXPECT_TRUE(m_EmitterMessages->m_From.empty());

    Load({{"m_SendCollisionMessages", false}});
    EXPECT_EQ(RunUntilHit(), -1);
    // The particles still stopped on the box and died there.
    EXPECT_EQ(m_Emitter->GetComponent<ParticleSystem>()->GetParticleCount(), 0u);
}

TEST(ParticlesTest, ParticlesAreDrawnAsQuadsFacingTheCamera)
{
    engine_test::GLTestContext::Ensure();
    auto target = std::make_shared<RenderTexture>(64, 64, RenderTextureFormat::RGBA8, false, true);
    // One big still particle at the origin, seen edge-on to the emitter's axes from two sides.
    for (float yaw : {0.0f, 90.0f})
    {
        SCOPED_TRACE(yaw);
        // Yaw 0 puts the eye at (0, 0, -5) and yaw 90 at (-5, 0, 0), both looking at the origin. A
        // quad with a fixed orientation would be seen edge-on from one of them and leave the
        // centre black.
        const glm::vec3 eye = glm::vec3(std::sin(glm::radians(yaw)), 0.0f, std::cos(glm::radians(yaw))) * -5.0f;
        json camera = {{"name", "Camera"},
                       {"transform", {{"position", {eye.x, eye.y, eye.z}}, {"rotation", {0, yaw, 0}}}},
                       {"components", {{{"type", "Camera"}, {"m_BackgroundColor", "#000000"}}}}};
        engine_test::TestScene scene(json{{"objects",
                                           {camera, Emitter({{"m_Bursts", {{{"time", 0}, {"count", 1}}}},
                                                             {"m_StartSpeed", {0, 0}},
                                                             {"m_StartSize", {1.5, 1.5}},
                                                             {"m_StartColor", "#00FF00"}})}}});
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        // The target is set before any frame runs; the second frame is the one that brings the
        // burst and draws it.
        scene.Get().Find("Camera")->GetComponent<Camera>()->SetTargetTexture(target);
        scene.RunFrames(2);
        const glm::vec4 centre = target->ReadTexels(0, 32, 32, 1, 1)[0];
        // The quad is 1.5 wide and seen from 5 away, so it covers the centre but not this corner,
        // which keeps the black background.
        const glm::vec4 corner = target->ReadTexels(0, 2, 2, 1, 1)[0];
        EXPECT_GT(centre.g, 0.8f);
        EXPECT_LT(centre.r, 0.1f);
        EXPECT_LT(corner.g, 0.01f);
    }
}

// Systems are drawn far to near, those next to each other that share a material as one draw:
// the nearest colour must cover the centre whatever the materials between them.
TEST(ParticlesTest, SystemsBlendFarToNearWhetherOrNotTheyShareADraw)
{
    engine_test::GLTestContext::Ensure();
    auto target = std::make_shared<RenderTexture>(64, 64, RenderTextureFormat::RGBA8, false, true);
    // A material described inline on one system keeps it from sharing a draw with neighbours that
    // use the default material.
    const json own = {{"shader", "Particles"}};
    struct Case
    {
        const char* name;
        // Colours far to near, and whether each has a material of its own.
        std::vector<std::pair<const char*, bool>> systems;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"one draw", {{"#FF0000", false}, {"#0000FF", false}, {"#00FF00", false}}, {0, 1, 0}},
        {"own material between", {{"#FF0000", false}, {"#0000FF", true}, {"#00FF00", false}}, {0, 1, 0}},
        {"own material nearest", {{"#FF0000", false}, {"#00FF00", false}, {"#0000FF", true}}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The outer braces make this an array holding the camera, to which the systems are
        // appended below.
        json objects = {{{"name", "Camera"},
                         {"transform", {{"position", {0, 0, -5}}}},
                         {"components", {{{"type", "Camera"}, {"m_BackgroundColor", "#000000"}}}}}};
        for (size_t i = 0; i < c.systems.size(); ++i)
        {
            json fields = {{"m_Bursts", {{{"time", 0}, {"count", 1}}}},
                           {"m_StartSpeed", {0, 0}},
                           {"m_StartSize", {1.5, 1.5}},
                           {"m_StartColor", c.systems[i].first}};
            if (c.systems[i].second)
                fields["m_Material"] = own;
            // Places the systems at z = 2, 0 and -2, which is 7, 5 and 3 away from the camera at z
            // = -5, so list order is far to near.
            objects.push_back(Emitter(fields, glm::vec3(0.0f, 0.0f, 2.0f - 2.0f * static_cast<float>(i))));
        }
        engine_test::TestScene scene(json{{"objects", objects}});
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        scene.Get().Find("Camera")->GetComponent<Camera>()->SetTargetTexture(target);
        scene.RunFrames(2);
        const glm::vec4 centre = target->ReadTexels(0, 32, 32, 1, 1)[0];
        // Distance over the three channels together. A wrong system on top would differ by about
        // 1.4, well outside 0.3.
        EXPECT_LT(glm::distance(glm::vec3(centre), c.expected), 0.3f) << centre.r << " " << centre.g << " " << centre.b;
    }
}
