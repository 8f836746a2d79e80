#include "ProjectileTestKit.h"

#include "engine/core/Layers.h"
#include "game/projectiles/Bullet.h"
#include "game/projectiles/SplashRayPattern.h"

#include <glm/gtc/matrix_access.hpp>

using namespace projectile_test;
using game::Bullet;
using game::GamePhase;
using game::SplashRayPattern;

namespace
{
constexpr float c_Step = 40.0f / 60.0f;

json BulletObject(float _MaxDistance = 60.0f, int _SplashRange = 0, float _Radius = 1.0f)
{
    return ProjectileObject(
        "Bullet", {{"m_Radius", _Radius}, {"m_MaxDistance", _MaxDistance}, {"m_SplashRandomMaxRange", _SplashRange}});
}

// Where a queued splat's volume is centred.
glm::vec3 SplatCentre(const Velvik::Paint& _Paint)
{
    return glm::vec3(glm::inverse(_Paint.paintMatrix) * glm::vec4(0, 0, 0, 1));
}

class ProjectileTest : public ProjectileFixture
{
};
} // namespace

TEST(SplashRayPatternTest, OneDownRayAndTwoRingsOfFloor360OverStepRays)
{
    struct Case
    {
        float step;
        size_t rays;
    };
    for (const Case& c :
         {Case{30.0f, 25}, Case{45.0f, 17}, Case{100.0f, 7}, Case{361.0f, 1}, Case{0.0f, 1}, Case{-30.0f, 1}})
    {
        const std::vector<glm::vec3> directions = SplashRayPattern::Directions(c.step);
        ASSERT_EQ(directions.size(), c.rays) << "step " << c.step;
        EXPECT_EQ(directions[0], glm::vec3(0, -1, 0));
        const size_t n = (c.rays - 1) / 2;
        for (size_t i = 0; i < n; ++i)
        {
            const float a = glm::radians(c.step * static_cast<float>(i));
            const glm::vec3 flat{std::sin(a), 0.0f, std::cos(a)};
            EXPECT_NEAR(glm::distance(directions[1 + i], flat), 0.0f, 1e-4f) << "step " << c.step << " ray " << i;
            EXPECT_NEAR(glm::distance(directions[1 + n + i], flat + glm::vec3(0, -1, 0)), 0.0f, 1e-4f);
        }
    }
    // With a step of 100 the rings stop at 200 degrees: nothing wraps past a full turn.
    const std::vector<glm::vec3> wide = SplashRayPattern::Directions(100.0f);
    EXPECT_NEAR(wide[3].x, std::sin(glm::radians(200.0f)), 1e-5f);
}

TEST_F(ProjectileTest, ABulletPaintsWhatLiesWithinItsRadiusOfTheImpactThenEnds)
{
    // The wall it meets is paintable or not; either way it stops there and paints the paintable
    // box beside the impact, not the far one, whatever the box's layer: "Ignore Raycast" keeps
    // objects out of flight rays, not out of paint.
    struct Case
    {
        const char* name;
        bool paintableWall;
        const char* nearLayer;
    };
    for (const Case& c : {Case{"paintable wall", true, "Default"}, Case{"plain wall", false, "Default"},
                          Case{"box beside on Ignore Raycast", true, "Ignore Raycast"}})
    {
        SCOPED_TRACE(c.name);
        const bool paintableWall = c.paintableWall;
        ASSERT_TRUE(m_Scene->Reload({{"objects", json::array()}}));
        Scene().CreateObject("FSMManager").AddComponent<game::FSMManager>();
        Velvik::PaintTarget* wall = nullptr;
        if (paintableWall)
            wall = &Box("Wall", {0, 0, 5}, {4, 4, 0.2f});
        else
            Plain("Wall", {0, 0, 5}, {4, 4, 0.2f});
        Velvik::PaintTarget& near = Box("Near", {0.0f, -0.9f, 4.4f}, {1.0f, 0.4f, 1.0f});
        near.GetGameObject().SetLayer(engine::Layers::NameToLayer(c.nearLayer));
        Velvik::PaintTarget& far = Box("Far", {0.0f, -0.9f, 0.0f}, {1.0f, 0.4f, 1.0f});
        Settle();

        Bullet& bullet = Clone<Bullet>(BulletObject(), {0, 0, 0});
        engine::Ref<engine::GameObject> object = &bullet.GetGameObject();
        std::vector<game::Projectile*> destroyed;
        bullet.onBulletDestroyed.Subscribe([&](game::Projectile* _P) { destroyed.push_back(_P); });
        bullet.Play({0, 0, 10}, 40.0f, 1);
        // One step flown inside Play; steps 2 to 7 in the next six frames stop short of the wall.
        RunFrames(6);
        ASSERT_TRUE(object);
        EXPECT_NEAR(object->GetTransform().GetPosition().z, 7 * c_Step, 1e-4f);
        EXPECT_EQ(near.m_Splats.size(), 0u);

        RunFrames(1);
        EXPECT_FALSE(object) << "removed at the end of the impact frame";
        ASSERT_EQ(destroyed.size(), 1u);
        if (wall)
        {
            ASSERT_EQ(wall->m_Splats.size(), 1u);
            EXPECT_NEAR(glm::distance(SplatCentre(wall->m_Splats[0]), glm::vec3(0, 0, 4.9f)), 0.0f, 1e-3f);
            EXPECT_EQ(wall->m_Splats[0].channelMask, glm::vec4(0, 1, 0, 0));
            EXPECT_FLOAT_EQ(wall->m_Splats[0].brush.splatScale, 4.0f) << "the default bullet scale";
        }
        ASSERT_EQ(near.m_Splats.size(), 1u) << "painted at the impact point, with the impact's normal";
        EXPECT_NEAR(glm::distance(SplatCentre(near.m_Splats[0]), glm::vec3(0, 0, 4.9f)), 0.0f, 1e-3f);
        EXPECT_EQ(far.m_Splats.size(), 0u);
    }
}

TEST_F(ProjectileTest, TheFirstStepInsidePlayCanAlreadyHit)
{
    Velvik::PaintTarget& wall = Box("Wall", {0, 0, 0.5f}, {4, 4, 0.2f});
    Settle();
    Bullet& bullet = Clone<Bullet>(BulletObject(), {0, 0, 0});
    engine::Ref<engine::GameObject> object = &bullet.GetGameObject();
    bullet.Play({0, 0, 10}, 40.0f, 0);
    EXPECT_EQ(wall.m_Splats.size(), 1u);
    RunFrames(1);
    EXPECT_FALSE(object);
}

TEST_F(ProjectileTest, ABulletThatMeetsNothingEndsOneStepPastItsMaxDistanceFacingItsAim)
{
    struct Case
    {
        const char* name;
        glm::vec3 target;
        float expectedZ;
    };
    // Aimed behind its end point, it keeps its course; aimed at its own muzzle, it stays put.
    Settle();
    for (const Case& c :
         {Case{"aim point passed", {0, 0, 2}, 8 * c_Step}, Case{"aim point on the muzzle", {0, 0, 0}, 0.0f}})
    {
        SCOPED_TRACE(c.name);
        Bullet& bullet = Clone<Bullet>(BulletObject(5.0f), {0, 0, 0});
        engine::Ref<engine::GameObject> object = &bullet.GetGameObject();
        bullet.Play(c.target, 40.0f, 0);
        // 8 steps make 5.33 >= 5; the test after the wait that follows the eighth step ends it.
        RunFrames(7);
        ASSERT_TRUE(object);
        EXPECT_NEAR(object->GetTransform().GetPosition().z, c.expectedZ, 1e-4f);
        if (c.expectedZ > 0.0f)
        {
            EXPECT_LT(object->GetTransform().Forward().z, -0.99f) << "turned to face the aim point behind it";
        }
        RunFrames(1);
        EXPECT_FALSE(object);
    }
}

TEST_F(ProjectileTest, TheSplashPaintsEachHittingRayWithOneChanceInItsRange)
{
    // A bullet ending 1 unit over a floor: the down ray and the 12 rays of the downward ring
    // meet the floor within 3 units, the horizontal ring meets nothing.
    Velvik::PaintTarget& floor = Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    Settle();
    struct Case
    {
        int range;
        size_t min, max;
    };
    constexpr int c_Bullets = 30;
    for (const Case& c : {Case{1, 0, 0}, Case{0, 0, 0}, Case{2, 130, 260}})
    {
        SCOPED_TRACE("range " + std::to_string(c.range));
        size_t painted = 0;
        for (int i = 0; i < c_Bullets; ++i)
        {
            Bullet& bullet = Clone<Bullet>(BulletObject(0.1f, c.range), {0, 1, 0});
            bullet.Play({0, 1, 0}, 40.0f, 0);
            floor.m_Splats.clear();
            RunFrames(1);
            painted += floor.m_Splats.size();
        }
        EXPECT_GE(painted, c.min);
        EXPECT_LE(painted, c.max) << "of " << 13 * c_Bullets << " hitting rays";
    }
}
