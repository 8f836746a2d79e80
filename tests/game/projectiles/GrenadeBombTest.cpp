/*
 * Checks grenades, bombs, their explosions and the grenade's fragments from launch to removal.
 * Templates built from JSON are cloned, launched with Play or left to start by themselves, and
 * followed frame by frame; results are read from the floor's queued splats, the number of live
 * components and their positions. Objects that may vanish are held through engine::Ref, which
 * turns false once they are destroyed. Many frame counts follow from sixtieth-second steps: at 40
 * units a second a shot advances about 0.67 per step.
 */
#include "ProjectileTestKit.h"

#include "engine/physics/Rigidbody.h"

#include <set>
#include <tuple>
#include "game/projectiles/Bomb.h"
#include "game/projectiles/BombExplosion.h"
#include "game/projectiles/Bullet.h"
#include "game/projectiles/Explosion.h"
#include "game/projectiles/Grenade.h"
#include "game/projectiles/GrenadeFragments.h"

using namespace projectile_test;
using game::GamePhase;

namespace
{
// The angle step sets the number of rays in a ring: 360 / 30 gives 12, which with the single down
// ray makes the 13 hits expected over a floor.
json ExplosionObject(float _Radius = 1.5f, float _RayDistance = 3.0f, float _Step = 30.0f)
{
    return {{"name", "Boom"},
            {"components",
             {{{"type", "Explosion"}, {"m_Radius", _Radius}, {"m_RayDistance", _RayDistance}, {"m_AngleOffset", _Step}}}}};
}
json BombExplosionObject(float _RayDistance = 3.0f)
{
    return {{"name", "BigBoom"},
            {"components",
             {{{"type", "BombExplosion"}, {"m_Radius", 1.5}, {"m_RayDistance", _RayDistance}, {"m_AngleOffset", 30}}}}};
}
// The order of the components matters: tests reach into the array by index, 0 for the collider and
// 1 for the rigidbody.
json FragmentObject(float _MinForce, float _MaxForce, float _Mass = 0.2f)
{
    return {{"name", "Fragment"},
            {"layer", "Ignore Raycast"},
            {"components",
             {{{"type", "SphereCollider"}, {"m_Radius", 0.1}},
              {{"type", "Rigidbody"}, {"m_Mass", _Mass}},
              {{"type", "GrenadeFragments"}, {"m_MinForce", _MinForce}, {"m_MaxForce", _MaxForce}}}}};
}

class GrenadeBombTest : public ProjectileFixture
{
protected:
    // _Max is exclusive, so 2 and 5 give two to four fragments. The fragments get neither force
    // nor gravity and stay where they were scattered, which lets a test compare their positions
    // with the grenade's.
    game::Grenade& MakeGrenade(const glm::vec3& _Position, float _CurveFactor, int _Min = 2, int _Max = 5)
    {
        game::Grenade& grenade = Clone<game::Grenade>(
            ProjectileObject("Grenade", {{"m_SplashRandomMaxRange", 0},
                                         {"m_FragNumberMin", _Min},
                                         {"m_FragNumberMax", _Max},
                                         {"m_CurveFactor", _CurveFactor}}),
            _Position);
        grenade.m_Exploder = MakeTemplate(ExplosionObject());
        json fragment = FragmentObject(0.0f, 0.0f);
        fragment["components"][1]["m_UseGravity"] = false;
        grenade.m_FragObj = MakeTemplate(fragment);
        return grenade;
    }
    // The explosion's rays reach 6 units, more than the 4 at which an air strike's explosion hangs
    // over the ground.
    game::Bomb& MakeBomb(const glm::vec3& _Position, float _MaxDistance = 60.0f)
    {
        game::Bomb& bomb = Clone<game::Bomb>(
            ProjectileObject("Bomb", {{"m_SplashRandomMaxRange", 0}, {"m_MaxDistance", _MaxDistance}}), _Position);
        bomb.m_Exploder = MakeTemplate(BombExplosionObject(6.0f));
        return bomb;
    }
};
} // namespace

TEST_F(GrenadeBombTest, AnExplosionPaintsOncePerHittingRayOnItsFirstFrameAndGoes)
{
    // One unit over a floor: the down ray and the downward ring (12) meet it, the flat ring not.
    Velvik::PaintTarget& floor = Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    Settle();
    engine::Ref<engine::GameObject> boom = &Clone<game::Explosion>(ExplosionObject(), {0, 1, 0}).GetGameObject();
    // An explosion in the air with nothing in reach.
    engine::Ref<engine::GameObject> lonely =
        &Clone<game::Explosion>(ExplosionObject(), {0, 50, 0}).GetGameObject();
    RunFrames(1);
    EXPECT_FALSE(boom);
    EXPECT_FALSE(lonely);
    // The size is asserted before the loop, since a loop over an empty queue would pass without
    // checking anything.
    ASSERT_EQ(floor.m_Splats.size(), 13u);
    for (const Velvik::Paint& paint : floor.m_Splats)
    {
        EXPECT_EQ(paint.channelMask, glm::vec4(1, 0, 0, 0)) << "always the player's channel";
        EXPECT_FLOAT_EQ(paint.brush.splatScale, 4.0f);
    }
}

TEST_F(GrenadeBombTest, ABombExplosionPaintsTwicePerHitWithTheBrushOfItsOrigin)
{
    Velvik::PaintTarget& floor = Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    Settle();
    struct Case
    {
        const char* origin;
        bool init;
        float scale;
        int channel;
        bool airStrike, barrel;
        float expectedScale;
        glm::vec4 expectedMask;
    };
    for (const Case& c : {Case{"bomb impact", false, 0, 0, false, false, 8.0f, {1, 0, 0, 0}},
                          Case{"air strike for the enemy", true, 6, 1, true, false, 6.0f, {0, 1, 0, 0}},
                          Case{"barrel set off by the enemy", true, 15, 1, false, true, 15.0f, {0, 1, 0, 0}},
                          // Init without either flag is replaced when the explosion starts.
                          Case{"plain init", true, 20, 1, false, false, 8.0f, {1, 0, 0, 0}}})
    {
        SCOPED_TRACE(c.origin);
        // Queued splats outlast the frames run here, so the previous case's 26 have to go before
        // this one is counted.
        floor.m_Splats.clear();
        game::BombExplosion& explosion = Clone<game::BombExplosion>(BombExplosionObject(), {0, 1, 0});
        engine::Ref<engine::GameObject> object = &explosion.GetGameObject();
        // Init has to come before the first frame, because that is when the explosion picks its
        // brush and paints.
        if (c.init)
            explosion.Init(c.scale, c.channel, c.airStrike, c.barrel);
        RunFrames(1);
        ASSERT_EQ(floor.m_Splats.size(), 26u) << "13 hitting rays, two splats each";
        for (const Velvik::Paint& paint : floor.m_Splats)
        {
            EXPECT_FLOAT_EQ(paint.brush.splatScale, c.expectedScale);
            EXPECT_EQ(paint.channelMask, c.expectedMask);
        }
        // Kept one second, then removed.
        RunFrames(59);
        // Sixty frames have passed and the object still lives; two more take it past its second.
        EXPECT_TRUE(object);
        RunFrames(2);
        EXPECT_FALSE(object);
        EXPECT_EQ(floor.m_Splats.size(), 26u) << "painted once, on its first frame";
    }
}

TEST_F(GrenadeBombTest, ABombLeavesItsExplosionBackFromTheImpactOrOverTheGroundForAnAirStrike)
{
    Box("Wall", {0, 0, 5}, {10, 10, 0.2f});
    Box("Ground", {0, -10.1f, 0}, {40, 0.2f, 40});
    Settle();
    game::Bomb& bomb = MakeBomb({0, 0, 0});
    bomb.Play({0, 0, 10}, 40.0f, 1);
    // The wall's near face is at z = 4.9. Seven steps reach about 4.67 and the eighth about 5.33,
    // so the eighth crosses it.
    RunFrames(7);
    EXPECT_EQ(Count<game::Bomb>(), 0u);
    // Cloned in the impact step, it takes its brush when it starts, in the next frame.
    RunFrames(1);
    std::vector<game::BombExplosion*> explosions = Scene().FindComponents<game::BombExplosion>();
    ASSERT_EQ(explosions.size(), 1u);
    // The explosion stands 0.4 back from the face at 4.9, at z = 4.5, rather than inside the wall.
    EXPECT_NEAR(glm::distance(explosions[0]->GetTransform().GetPosition(), glm::vec3(0, 0, 4.9f - 0.4f)), 0.0f, 1e-3f);
    EXPECT_EQ(explosions[0]->GetBrush().splatChannel, 0) << "an ordinary bomb's explosion is the player's";
    EXPECT_FLOAT_EQ(explosions[0]->GetBrush().splatScale, 8.0f);
    // The first explosion has to be gone, or the count of one below would include it.
    RunFrames(61);

    game::Bomb& strike = MakeBomb({3, 5, 0});
    strike.SetAirStrike();
    strike.Play({3, -10, 0}, 20.0f, 1);
    // The fall of 15 units at 20 a second takes 0.75 seconds, about 45 frames. After 60 the bomb
    // has struck, and its explosion is still within its second of life.
    RunFrames(60);
    explosions = Scene().FindComponents<game::BombExplosion>();
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_NEAR(glm::distance(explosions[0]->GetTransform().GetPosition(), glm::vec3(3, -10 + 4, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(explosions[0]->GetBrush().splatChannel, 1);
    EXPECT_FLOAT_EQ(explosions[0]->GetBrush().splatScale, 6.0f);
}

TEST_F(GrenadeBombTest, ABombThatMeetsNothingSplashesWithItsOwnBrushAndLeavesNoExplosion)
{
    Velvik::PaintTarget& floor = Box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
    Settle();
    // The bomb flies level at height 1 and gives up after 2 units, about three steps, with nothing
    // in its path.
    game::Bomb& bomb = MakeBomb({0, 1, 0}, 2.0f);
    bomb.m_SplashRandomMaxRange = 2;
    bomb.Play({0, 1, 10}, 40.0f, 1);
    RunFrames(5);
    EXPECT_EQ(Count<game::Bomb>(), 0u);
    EXPECT_EQ(Count<game::BombExplosion>(), 0u);
    ASSERT_FALSE(floor.m_Splats.empty()) << "13 rays with one chance in two";
    for (const Velvik::Paint& paint : floor.m_Splats)
    {
        EXPECT_FLOAT_EQ(paint.brush.splatScale, 20.0f) << "the default bomb scale";
        // The splash keeps the channel given to Play, unlike the ordinary impact explosion, which
        // falls back to channel 0.
        EXPECT_EQ(paint.channelMask, glm::vec4(0, 1, 0, 0));
    }
}

TEST_F(GrenadeBombTest, AGrenadeStruckLeavesAnExplosionAndFragmentsOneUnstruckOnlyFragments)
{
    for (bool wall : {true, false})
    {
        SCOPED_TRACE(wall ? "wall on the line" : "nothing before the aim point");
        ASSERT_TRUE(m_Scene->Reload({{"objects", json::array()}}));
        // Reload has just emptied the scene, so the manager has to be created again for each pass.
        Scene().CreateObject("FSMManager").AddComponent<game::FSMManager>();
        if (wall)
            Plain("Wall", {0, 0, 5}, {10, 10, 0.2f});
        Settle();
        // A flat profile: drawn on the straight line, it still ends at its aim distance (5.8),
        // far short of m_MaxDistance.
        game::Grenade& grenade = MakeGrenade({0, 0, 0}, 0.0f, 3, 4);
        grenade.Play({0, 0, 5.8f}, 40.0f, 0);
        engine::Ref<engine::GameObject> object = &grenade.GetGameObject();
        // Struck on the eighth step (frame 7); unstruck, 9 steps make 6 >= 5.8 (frame 9).
        RunFrames(wall ? 6 : 8);
        EXPECT_TRUE(object);
        EXPECT_EQ(Count<game::Explosion>(), 0u);
        // Read on the last frame the grenade exists; after the next one the reference is empty and
        // the position gone.
        const glm::vec3 drawn = object->GetTransform().GetPosition();
        RunFrames(1);
        EXPECT_FALSE(object);
        const std::vector<game::GrenadeFragments*> fragments = Scene().FindComponents<game::GrenadeFragments>();
        ASSERT_EQ(fragments.size(), 3u);
        for (game::GrenadeFragments* fragment : fragments)
            EXPECT_NEAR(glm::distance(fragment->GetTransform().GetPosition(), drawn), 0.0f, 1e-3f)
                << "scattered where the grenade was drawn";
        const std::vector<game::Explosion*> explosions = Scene().FindComponents<game::Explosion>();
        ASSERT_EQ(explosions.size(), wall ? 1u : 0u);
        if (wall)
        {
            EXPECT_NEAR(glm::distance(explosions[0]->GetTransform().GetPosition(), glm::vec3(0, 0, 4.5f)), 0.0f, 1e-3f);
        }
    }
}

TEST_F(GrenadeBombTest, AGrenadeIsDrawnOnItsArcButOnlyItsStraightLineStrikes)
{
    // A block the arc passes over but the line does not, then a bar over the line that only the
    // drawn arc would touch: the grenade flies on.
    Plain("Bar", {0, 2.0f, 3.0f}, {4, 0.3f, 0.3f});
    Settle();
    // The bar fills heights 1.85 to 2.15 at z = 3, close to the middle of the 5.8 path, where a
    // curve factor of 2 lifts the drawn grenade to about 2. The straight line passes beneath it at
    // y = 0.
    game::Grenade& grenade = MakeGrenade({0, 0, 0}, 2.0f);
    engine::Ref<engine::GameObject> object = &grenade.GetGameObject();
    grenade.Play({0, 0, 5.8f}, 40.0f, 0);
    float highest = 0.0f;
    // The height is sampled before each frame is run, so all eight reads find the grenade alive;
    // the ninth frame, after the loop, ends it.
    for (int i = 0; i < 8; ++i)
    {
        highest = std::max(highest, object->GetTransform().GetPosition().y);
        RunFrames(1);
    }
    EXPECT_NEAR(highest, 2.0f, 0.1f) << "the profile's peak times m_CurveFactor, along the camera-less up axis";
    RunFrames(1);
    EXPECT_FALSE(object) << "ended at its aim distance";
    EXPECT_EQ(Count<game::Explosion>(), 0u);
}

TEST_F(GrenadeBombTest, FragmentCountsFollowTheHalfOpenRange)
{
    // Each entry is the minimum, the exclusive maximum and the counts that may occur. Equal ends
    // do not give an empty range: 3 and 3 yield 3.
    for (auto [min, max, allowed] : {std::tuple{2, 5, std::vector<size_t>{2, 3, 4}}, std::tuple{3, 3, std::vector<size_t>{3}},
                                     std::tuple{0, 1, std::vector<size_t>{0}}})
    {
        std::set<size_t> seen;
        // Forty tries make it very unlikely that one of three equally likely counts never turns
        // up, at odds of roughly 3 in 10 million.
        for (int i = 0; i < 40; ++i)
        {
            // Clears the fragments of the previous try, so that Count sees those of one grenade.
            ASSERT_TRUE(m_Scene->Reload({{"objects", json::array()}}));
            game::Grenade& grenade = MakeGrenade({0, 0, 0}, 0.0f, min, max);
            grenade.OnDestroySplashes();
            seen.insert(Count<game::GrenadeFragments>());
        }
        // The set is sorted and free of duplicates, so it compares directly with the ascending
        // list of allowed counts.
        EXPECT_EQ(std::vector<size_t>(seen.begin(), seen.end()), allowed) << "[" << min << ", " << max << ")";
    }
}

TEST_F(GrenadeBombTest, AFragmentIsThrownUpThreeTimesItsOutwardParts)
{
    for (int i = 0; i < 10; ++i)
    {
        game::GrenadeFragments& fragment = Clone<game::GrenadeFragments>(FragmentObject(1.0f, 2.0f, 0.5f), {0, 50, 0});
        const glm::vec3 v = fragment.m_RbSelf->GetVelocity() * 0.5f;  // impulse = mass x velocity
        // With sideways parts of equal size f, the root of their summed squares over the root of 2
        // is f again, and the upward part must be 3f. The length is then f times the root of 1 + 1
        // + 9, so a force between 1 and 2 gives about 3.32 to 6.63.
        EXPECT_NEAR(v.y, 3.0f * std::sqrt(v.x * v.x + v.z * v.z) / std::sqrt(2.0f), 1e-3f);
        EXPECT_GE(glm::length(v), 1.0f * std::sqrt(11.0f) - 1e-3f);
        EXPECT_LE(glm::length(v), 2.0f * std::sqrt(11.0f) + 1e-3f);
        engine::Destroy(&fragment.GetGameObject());
    }
}

TEST_F(GrenadeBombTest, AFragmentBurstsOnAContactAfterAQuarterSecondOrAtThreeSeconds)
{
    Velvik::PaintTarget& floor = Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    Settle();
    struct Case
    {
        const char* name;
        float height;
        // The bounds are in engine time. At height 0.1 a fragment of radius 0.1 already touches
        // the floor, so it waits for the three-second limit.
        float minSeconds, maxSeconds;
    };
    // Resting on the floor from the start: the contact begins too early and never begins again.
    // Dropped from 2 units: it lands after about 0.64 s and bursts then.
    for (const Case& c : {Case{"resting", 0.1f, 3.0f, 3.05f}, Case{"dropped", 2.0f, 0.55f, 0.75f}})
    {
        SCOPED_TRACE(c.name);
        json description = FragmentObject(0.0f, 0.0f);
        description["components"][0]["m_Radius"] = 0.1;
        game::GrenadeFragments& fragment = Clone<game::GrenadeFragments>(description, {0, c.height, 0});
        fragment.m_Exploder = MakeTemplate(ExplosionObject());
        engine::Ref<engine::GameObject> object = &fragment.GetGameObject();
        const double start = engine::Time::GetTime();
        int frames = 0;
        // The reference turns false when the fragment bursts; 400 frames, over six seconds, stop
        // the loop should it never do so.
        while (object && frames < 400)
        {
            RunFrames(1);
            ++frames;
        }
        const double lived = engine::Time::GetTime() - start;
        EXPECT_GE(lived, c.minSeconds);
        EXPECT_LE(lived, c.maxSeconds);
        // The explosion left by the fragment needs a frame of its own to start and paint.
        RunFrames(1);
        EXPECT_FALSE(floor.m_Splats.empty()) << "its explosion painted the floor";
        floor.m_Splats.clear();
    }
}

TEST_F(GrenadeBombTest, EveryKindInFlightIsRemovedSilentlyWhenALevelEnds)
{
    Velvik::PaintTarget& floor = Box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
    Settle();
    // The first two phases are the counterpart: shots in flight must survive them, which shows
    // that removal depends on the phase and not on any announcement.
    for (GamePhase phase : {GamePhase::MAIN_MENU, GamePhase::GAME, GamePhase::SUCCESS, GamePhase::FAILURE})
    {
        SCOPED_TRACE(game::GamePhaseName(phase));
        std::vector<game::Projectile*> shots{
            &Clone<game::Bullet>(ProjectileObject("Bullet", {{"m_SplashRandomMaxRange", 2}}), {0, 1, 0}),
            &MakeGrenade({2, 1, 0}, 1.0f), &MakeBomb({4, 1, 0})};
        std::vector<engine::Ref<engine::GameObject>> objects;
        for (game::Projectile* shot : shots)
        {
            // MakeGrenade and MakeBomb set this to 0. Raising it gives every kind a chance to
            // splash, so that a clean floor means the splash was suppressed.
            shot->m_SplashRandomMaxRange = 2;
            const glm::vec3 from = shot->GetTransform().GetPosition();
            // The aim point lies 30 units off and three frames cover about 2, so none of the shots
            // reaches it before the check.
            shot->Play(from + glm::vec3(0, 0, 30), 40.0f, 0);
            objects.emplace_back(&shot->GetGameObject());
        }
        RunFrames(2);
        Announce(phase);
        RunFrames(1);
        const bool ends = phase == GamePhase::SUCCESS || phase == GamePhase::FAILURE;
        for (const engine::Ref<engine::GameObject>& object : objects)
        {
            EXPECT_EQ(static_cast<bool>(object), !ends);
            // Survivors are removed by hand so that they do not fly on into the next phase; this
            // removal must not splash either, as the checks after the next frame confirm.
            if (object)
                engine::Destroy(object.Get());
        }
        RunFrames(1);
        EXPECT_EQ(floor.m_Splats.size(), 0u) << "no splash";
        EXPECT_EQ(Count<game::GrenadeFragments>() + Count<game::Explosion>() + Count<game::BombExplosion>(), 0u);
    }
}
