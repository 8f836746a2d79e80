/*
 * Checks how collisions and particle impacts become splats on a floor. The first test hands a
 * built Collision straight to the painter and compares the queued channel masks with a replay of
 * the random generator; the other two let physics or a particle system cause the contact. Splats
 * are inspected either while they wait in m_Splats or, once frames have drawn them, as texels of
 * the visible paint texture.
 */
#include "PaintTestKit.h"

#include "engine/core/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/painting/CollisionPainter.h"
#include "game/painting/ParticlePainter.h"

using namespace paint_test;
using Velvik::PaintTarget;

namespace
{
class PaintersTest : public PaintFixture
{
protected:
    // The mesh lies at y = 0 while the collider's top is at y = 0.1, so contacts and splat centres
    // are expected at 0.1. The square's texture coordinates span the whole paint texture, which
    // the texel lookup below depends on.
    PaintTarget& MakeFloor()
    {
        TargetSpec spec;
        spec.mesh = Square(10.0f);
        spec.boxSize = {10.0f, 0.2f, 10.0f};
        return MakeTarget(Scene(), "Floor", spec);
    }
};

TEST_F(PaintersTest, EachContactPointQueuesOneSplatWithItsOwnRandomChannel)
{
    PaintTarget& floor = MakeFloor();
    engine::GameObject& plain = Scene().CreateObject("Plain");
    engine::BoxCollider* plainCollider = plain.AddComponent<engine::BoxCollider>();
    Velvik::CollisionPainter* painter = Scene().CreateObject("Painter").AddComponent<Velvik::CollisionPainter>();
    painter->brush.splatTexture = m_Atlas;
    painter->brush.splatsX = painter->brush.splatsY = 4;
    painter->RandomChannel = true;
    RunFrames(1);

    engine::Collision collision;
    collision.collider = floor.GetComponent<engine::BoxCollider>();
    collision.gameObject = &floor.GetGameObject();
    for (float x : {-2.0f, 0.0f, 2.0f})
        collision.contacts.push_back({{x, 0.1f, 0.0f}, {0, 1, 0}, -0.01f, nullptr, collision.collider});

    // Per contact: the channel, then PaintObject's scale, turn and cell.
    engine::Random::InitState(21);
    // This replays the painter's draws in advance. The three unused results still have to be
    // drawn, in this order and with these types, or the generator falls out of step for the next
    // contact. The last range is 16 because the brush has 4 by 4 cells.
    int channels[3];
    for (int& channel : channels)
    {
        channel = engine::Random::Range(0, 4);
        engine::Random::Range(1.0f, 1.0f);
        engine::Random::Range(-180.0f, 180.0f);
        engine::Random::Range(0, 16);
    }
    // The same seed again, so the painter meets the sequence just recorded.
    engine::Random::InitState(21);
    painter->OnCollisionEnter(collision);
    ASSERT_EQ(floor.m_Splats.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        Velvik::Brush expected;
        expected.splatChannel = channels[i];
        EXPECT_EQ(floor.m_Splats[static_cast<size_t>(i)].channelMask, expected.getMask()) << "contact " << i;
    }
    // The painter writes the drawn channel into its own brush, which is left with that of the last
    // contact.
    EXPECT_EQ(painter->brush.splatChannel, channels[2]);

    // A contact with an object that cannot be painted changes nothing, not even the channel.
    painter->brush.splatChannel = 7;
    engine::Collision other;
    other.collider = plainCollider;
    other.gameObject = &plain;
    other.contacts.push_back({{0, 0, 0}, {0, 1, 0}, -0.01f, nullptr, plainCollider});
    // The channels drawn above lie between 0 and 3, so 7 survives only if the painter rejects the
    // object before drawing.
    painter->OnCollisionStay(other);
    EXPECT_EQ(painter->brush.splatChannel, 7);
    EXPECT_EQ(floor.m_Splats.size(), 3u);
}

TEST_F(PaintersTest, ABallThatLandsPaintsTheFloorThroughPhysics)
{
    PaintTarget& floor = MakeFloor();
    engine::GameObject& ball = Scene().CreateObject("Ball");
    ball.GetTransform().SetPosition({1, 1, 1});
    ball.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    ball.AddComponent<engine::Rigidbody>();
    Velvik::CollisionPainter* painter = ball.AddComponent<Velvik::CollisionPainter>();
    painter->brush.splatTexture = m_Atlas;
    painter->brush.splatScale = 1.0f;
    painter->brush.splatChannel = 1;
    RunFrames(1);
    // The ball's underside starts 0.4 above the collider, and the loop stops at the first frame
    // with paint in channel 1. Visible is asked anew each time because the shown texture switches
    // between two.
    for (int frame = 0; frame < 120 && CountChannel(Texels(Visible(floor)), 1) == 0; ++frame)
        RunFrames(1);
    // Painted under the ball, not elsewhere.
    const std::vector<glm::u8vec4> paint = Texels(Visible(floor));
    const int n = static_cast<int>(floor.paintTextureSize);
    const auto texel = [&](float _X, float _Z)
    {
        // Shifts -5..5 to 0..10 and scales to n texels, with z choosing the row. For (1, 1) both
        // indices are 0.6 n; for (-3, -3) they are 0.2 n.
        const float scale = static_cast<float>(n) / 10.0f;
        return paint[static_cast<size_t>(static_cast<int>((_Z + 5.0f) * scale) * n +
                                         static_cast<int>((_X + 5.0f) * scale))];
    };
    EXPECT_GT(texel(1, 1).g, 127);
    EXPECT_EQ(texel(-3, -3).g, 0);
}

TEST_F(PaintersTest, OneParticleMessagePaintsEveryImpactInOneChannel)
{
    PaintTarget& floor = MakeFloor();
    engine::GameObject& emitter = Scene().CreateObject("Emitter");
    emitter.GetTransform().SetPosition({0, 1, 0});
    emitter.GetTransform().SetEulerAngles({90, 0, 0});
    engine::ParticleSystem* particles = emitter.AddComponent<engine::ParticleSystem>();
    // With no play on awake and no emission rate, the five particles from Emit are the only ones.
    particles->m_PlayOnAwake = false;
    particles->m_RateOverTime = 0.0f;
    particles->m_ConeAngle = 20.0f;
    particles->m_ShapeRadius = 0.5f;
    particles->m_StartSpeed = {20.0f, 20.0f};
    particles->m_Collision = true;
    Velvik::ParticlePainter* painter = emitter.AddComponent<Velvik::ParticlePainter>();
    painter->brush.splatTexture = m_Atlas;
    painter->RandomChannel = true;
    RunFrames(1);
    ASSERT_EQ(painter->part.Get(), particles);

    particles->Emit(5);
    // The loop ends at the first frame that leaves a splat queued, so all five particles have to
    // land in that same frame for the count to hold.
    for (int frame = 0; frame < 10 && floor.m_Splats.empty(); ++frame)
        RunFrames(1);
    ASSERT_EQ(floor.m_Splats.size(), 5u);
    EXPECT_EQ(painter->collisionEvents.size(), 5u);
    for (const Velvik::Paint& paint : floor.m_Splats)
    {
        EXPECT_EQ(paint.channelMask, floor.m_Splats.front().channelMask);
        // The inverse matrix takes the splat volume to world space, and its fourth column is the
        // volume's centre, here on the collider's top.
        EXPECT_NEAR(glm::inverse(paint.paintMatrix)[3].y, 0.1f, 1e-3f);
    }
}
} // namespace
