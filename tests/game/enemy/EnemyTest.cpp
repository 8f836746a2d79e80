/*
 * Drives the enemy through menu, play and end phases in a scene written as JSON, and checks when
 * it fires, where it aims and how it circles. The fixture loads the scene, runs one frame and then
 * listens to the shoot event, so that shots gather in a shared list. The tests announce a phase,
 * run a set number of frames and compare that list, or the enemy's state and position, with
 * numbers worked out at 60 frames a second.
 */
#include "GameSceneKit.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/FSMManager.h"
#include "game/enemy/Enemy.h"
#include "game/projectiles/Projectile.h"

#include <gtest/gtest.h>

#include <glm/trigonometric.hpp>

#include <vector>

using game::Enemy;
using game::GamePhase;
using game_test::GameSceneKit;

namespace
{
struct Shot
{
    double time;
    uint64_t frame;
    glm::vec3 target;
};

// The enemy in the game scene, firing a plain template, with every shot's time and aim point.
class EnemyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Kit.WriteFile("templates/Shot.json",
                        {{"name", "Shot"}, {"tag", "EnemyProjectile"}, {"components", {{{"type", "Bullet"}}}}});
    }
    void Load(engine_test::TestScene& _Scene)
    {
        ASSERT_TRUE(_Scene.Loaded()) << _Scene.Error();
        _Scene.RunFrames(1);
        // The handler keeps a pointer to the fixture, which outlives it: each scene is a local of
        // the test body and goes first.
        Enemy::Instance()->onEnemyShoot.Subscribe([this](const glm::vec3& _Target) {
            m_Shots.push_back({engine::Time::GetTime(), engine::Time::GetFrameCount(), _Target});
        });
    }
    // _Duration is the time of one lap of the orbit, in seconds.
    nlohmann::json Scene(float _ShootRadius, float _Duration = 20.0f, std::vector<float> _Center = {0, 0, 0})
    {
        m_Kit.WriteLevel({.name = "Arena", .dist = 10.0f, .duration = _Duration, .shootRadius = _ShootRadius,
                          .center = _Center});
        return m_Kit.Scene({.levels = {"Arena"}, .enemy = {{"m_ProjectilePrefab", "templates/Shot.json"}}});
    }
    static void Announce(GamePhase _Phase) { game::FSMManager::Instance()->ChangePhase(_Phase); }
    // The smallest time between two shots from _First on.
    double SmallestGap(size_t _First = 0) const
    {
        // With fewer than two shots from _First on, this large value comes back unchanged.
        double gap = 1e9;
        for (size_t i = _First + 1; i < m_Shots.size(); ++i)
            gap = std::min(gap, m_Shots[i].time - m_Shots[i - 1].time);
        return gap;
    }

    GameSceneKit m_Kit;
    std::vector<Shot> m_Shots;
};
} // namespace

TEST_F(EnemyTest, FiresOnlyDuringPlayAtItsCadence)
{
    engine_test::TestScene scene(Scene(4.0f));
    Load(scene);
    scene.RunFrames(120);
    EXPECT_TRUE(m_Shots.empty()) << "nothing is fired in the menu";

    Announce(GamePhase::GAME);
    scene.RunFrames(1);
    ASSERT_EQ(m_Shots.size(), 1u) << "the first shot comes on the first frame of play";
    scene.RunFrames(600);
    // 10 s more at more than 1 s apart: a shot every 60 or 61 frames, as the clock's sums fall.
    EXPECT_GE(m_Shots.size(), 10u);
    // One shot is already counted; 600 frames add 10 at 60 frames apart, or 9 at 61, hence 10 or
    // 11.
    EXPECT_LE(m_Shots.size(), 11u);
    EXPECT_GT(SmallestGap(), 1.0);
    for (size_t i = 1; i < m_Shots.size(); ++i)
        EXPECT_NE(m_Shots[i].frame, m_Shots[i - 1].frame);
    // Every aim point lies in the disc about the centre, at its height.
    for (const Shot& shot : m_Shots)
    {
        EXPECT_LE(glm::length(glm::vec2(shot.target.x, shot.target.z)), 4.0f + 1e-4f);
        EXPECT_FLOAT_EQ(shot.target.y, 0.0f);
    }
    // The last shot flies from the enemy toward its aim point in the enemy's paint.
    const std::vector<engine::GameObject*> flying = scene.Get().FindAllWithTag("EnemyProjectile");
    ASSERT_FALSE(flying.empty());
    const game::Projectile& last = *flying.back()->GetComponent<game::Projectile>();
    EXPECT_TRUE(last.IsPlaying());
    EXPECT_EQ(last.GetColorType(), 1);
    EXPECT_FLOAT_EQ(last.m_Speed, 40.0f);
    EXPECT_EQ(last.m_Target, m_Shots.back().target);

    const size_t fired = m_Shots.size();
    const glm::vec3 before = Enemy::Instance()->GetTransform().GetPosition();
    Announce(GamePhase::FAILURE);
    // 300 frames are 5 s, a quarter of the 20 s lap, so at that pace the enemy ends about 14 units
    // away on its circle of radius 10.
    scene.RunFrames(300);
    EXPECT_EQ(m_Shots.size(), fired) << "no shot after the level is decided";
    EXPECT_GT(glm::distance(Enemy::Instance()->GetTransform().GetPosition(), before), 1.0f) << "the orbit goes on";
}

TEST_F(EnemyTest, AZeroShootRadiusAimsEveryShotAtTheCentre)
{
    // A centre away from the origin tells a true aim from one left at zero, and its height of 0.5
    // shows that y follows the level too.
    engine_test::TestScene scene(Scene(0.0f, 20.0f, {1.5f, 0.5f, -2.0f}));
    Load(scene);
    Announce(GamePhase::GAME);
    scene.RunFrames(200);
    ASSERT_GE(m_Shots.size(), 3u);
    for (const Shot& shot : m_Shots)
    {
        EXPECT_FLOAT_EQ(shot.target.x, 1.5f);
        EXPECT_FLOAT_EQ(shot.target.y, 0.5f);
        EXPECT_FLOAT_EQ(shot.target.z, -2.0f);
    }
}

TEST_F(EnemyTest, ASecondFireRateBonusRestartsThePeriod)
{
    engine_test::TestScene scene(Scene(4.0f));
    Load(scene);
    Announce(GamePhase::GAME);
    Enemy& enemy = *Enemy::Instance();
    enemy.StartFireRateBonus();
    EXPECT_FLOAT_EQ(enemy.m_FireRateBonus, 0.5f);
    scene.RunFrames(180);
    enemy.StartFireRateBonus();
    // Index of the first shot after the second pickup, so the later gap check leaves out those
    // fired before it.
    const size_t fromSecond = m_Shots.size();
    // 3 s into the first bonus: still doubled 4.9 s after the second pickup, normal after 5 s.
    scene.RunFrames(294);
    EXPECT_FLOAT_EQ(enemy.m_FireRateBonus, 0.5f);
    EXPECT_GT(SmallestGap(), 0.5);
    EXPECT_LT(SmallestGap(fromSecond), 0.6) << "shots come twice as often during the bonus";
    // 302 frames since the second pickup are about 5.03 s, just past the end. Had the first period
    // run on, the bonus would have ended 2 s after the second pickup.
    scene.RunFrames(8);
    EXPECT_FLOAT_EQ(enemy.m_FireRateBonus, 1.0f);
}

TEST_F(EnemyTest, OvertimeShortensTheIntervalOverItsRampAfterItsStart)
{
    m_Kit.WriteLevel({.name = "Arena", .shootRadius = 4.0f});
    engine_test::TestScene scene(m_Kit.Scene({.levels = {"Arena"},
                                              .enemy = {{"m_ProjectilePrefab", "templates/Shot.json"},
                                                        {"m_OvertimeStart", 3.0},
                                                        {"m_OvertimeRamp", 2.0},
                                                        {"m_OvertimeFireRate", 0.25}}}));
    Load(scene);
    Enemy& enemy = *Enemy::Instance();
    // The factor falls in a straight line from 1 at 3 s to 0.25 at 5 s, then holds. At 4 s half
    // the ramp is done: 1 - 0.75 * 0.5 = 0.625.
    struct Case
    {
        double seconds;
        float factor;
    } cases[] = {{0.0, 1.0f}, {3.0, 1.0f}, {4.0, 0.625f}, {5.0, 0.25f}, {60.0, 0.25f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(enemy.OvertimeFactor(c.seconds), c.factor) << c.seconds << " s of play";

    Announce(GamePhase::GAME);
    scene.RunFrames(90);
    // A second announcement in the middle of the level keeps its clock.
    Announce(GamePhase::GAME);
    // Reaches 170 frames, or 2.83 s of play, still short of the overtime start at 3 s. Had the
    // second announcement reset the clock, the full rate would come at 6.5 s instead of 5 s.
    scene.RunFrames(80);
    const size_t beforeOvertime = m_Shots.size();
    EXPECT_GT(SmallestGap(), 0.99) << "once a second before overtime";
    scene.RunFrames(130);
    const size_t ramped = m_Shots.size();
    scene.RunFrames(300);
    // Four shots a second at the full rate, from 5 s of play on: 20 shots in the next 5 s.
    EXPECT_GE(m_Shots.size() - ramped, 19u);
    EXPECT_LE(m_Shots.size() - ramped, 21u);
    EXPECT_GT(ramped - beforeOvertime, 1u);

    engine_test::TestScene plain(Scene(4.0f));
    ASSERT_TRUE(plain.Loaded());
    // Instance must give this scene's enemy by now: the first scene is still alive, and its enemy
    // would return 0.25.
    EXPECT_FLOAT_EQ(Enemy::Instance()->OvertimeFactor(1000.0), 1.0f) << "no overtime unless a start is set";
}

TEST_F(EnemyTest, ALapThatEndsStartsAgainFromZeroWithoutTheOvershoot)
{
    // A lap of 2.5 frames: t goes 0.4, 0.8, 1.2 (held at 1), then starts again at 0.4, not 0.6.
    engine_test::TestScene scene(Scene(0.0f, 2.5f * engine::Time::c_FixedDeltaTime));
    Load(scene);
    const auto expectYaw = [](float _Degrees) {
        const glm::vec3 p = Enemy::Instance()->GetTransform().GetPosition();
        EXPECT_NEAR(p.x, 10.0f * std::sin(glm::radians(_Degrees)), 1e-3f) << _Degrees;
        EXPECT_NEAR(p.z, 10.0f * std::cos(glm::radians(_Degrees)), 1e-3f) << _Degrees;
    };
    // The yaw is 360 * t - 180: 0.4 gives -36, 0.8 gives 108 and 1 gives 180. Carrying over the
    // overshoot of 0.2 would make the fourth value 36.
    const float yaws[] = {-36.0f, 108.0f, 180.0f, -36.0f, 108.0f, 180.0f};
    for (float yaw : yaws)
    {
        scene.RunFrames(1);
        expectYaw(yaw);
    }
}

TEST_F(EnemyTest, TheMenuTurnsTheModelAlongItsTravel)
{
    for (int level : {1, 2})
    {
        GameSceneKit::StoreLevel(level);
        engine_test::TestScene scene(Scene(4.0f));
        Load(scene);
        // Taken before the move: three frames of a 20 s lap turn the orbit by just 0.9 degrees, so
        // the straight line travelled stays close to the starting direction. A dot product of 0.99
        // allows about 8 degrees.
        const glm::vec3 forward = Enemy::Instance()->m_MeshChildHelico->GetTransform().Forward();
        const glm::vec3 position = Enemy::Instance()->GetTransform().GetPosition();
        scene.RunFrames(3);
        const glm::vec3 travel = Enemy::Instance()->GetTransform().GetPosition() - position;
        EXPECT_GT(glm::dot(glm::normalize(forward), glm::normalize(travel)), 0.99f) << "level " << level;
    }
}
