/*
 * Checks when WeaponManager grants a shot, which weapon is selected afterwards, how the HUD gauges
 * fill, and what the fire-rate bonus and the air strike do. CanShoot is the centre: it hands back
 * the selected weapon and, when it grants the shot, stamps that weapon's m_FireTime, from which
 * the next interval and the gauge are measured. Tests set m_FireTime back to make a weapon ready.
 * Time moves by frames of 1/60 s, so moments are checked to within about a frame.
 */
#include "WeaponTestKit.h"

#include "game/projectiles/Bomb.h"
#include "game/projectiles/BombExplosion.h"

using namespace weapon_test;
using game::GamePhase;
using game::ProjectileData;

namespace
{
class WeaponManagerTest : public WeaponFixture
{
protected:
    // Asks for a shot every frame for _Seconds, as a held finger does; the times granted.
    std::vector<double> HoldFire(double _Seconds)
    {
        std::vector<double> granted;
        const double end = Now() + _Seconds;
        while (Now() < end)
        {
            ProjectileData* data = nullptr;
            // More than a question: a grant restarts the weapon's interval, so it is asked once a
            // frame and the granted times fall on frames.
            if (m_Manager->CanShoot(data))
                granted.push_back(Now());
            RunFrames(1);
        }
        return granted;
    }
};
} // namespace

TEST_F(WeaponManagerTest, HeldFireKeepsMoreThanTheIntervalTimesTheBonusBetweenShots)
{
    Announce(GamePhase::GAME);
    for (bool bonus : {false, true})
    {
        SCOPED_TRACE(bonus ? "fire-rate bonus" : "no bonus");
        if (bonus)
            m_Manager->StartFireRateBonus();
        // The bonus factor of 0.5 halves the bullet's 0.25 s. The two seconds of fire fit well
        // within the bonus's five.
        const double interval = bonus ? 0.125 : 0.25;
        const std::vector<double> shots = HoldFire(2.0);
        // With fewer than two shots the loop below would compare nothing and pass.
        ASSERT_GE(shots.size(), 2u);
        for (size_t i = 1; i < shots.size(); ++i)
        {
            EXPECT_GT(shots[i] - shots[i - 1], interval);
            // And as soon as the interval allows: within one frame of it.
            EXPECT_LE(shots[i] - shots[i - 1], interval + engine::Time::c_FixedDeltaTime + 1e-6);
        }
    }
}

TEST_F(WeaponManagerTest, AShotExactlyOneIntervalLaterIsRefusedAndChangesNothing)
{
    // Times between 0.125 and 0.5 make both subtractions exact, so the gap is 0.25 to the bit.
    ASSERT_GE(Now(), 0.0);
    ASSERT_LE(Now(), 0.5);
    RunFrames(10);
    // Ten frames add about 0.167 s, which is enough even from a clock at zero.
    ASSERT_GE(Now(), 0.125);
    m_Manager->SelectGrenade();
    m_Grenade->m_FireRate = 0.25f;
    m_Grenade->m_FireTime = Now() - 0.25;
    // Confirms that no rounding crept in. A gap even slightly above 0.25 would be granted and the
    // test would miss the boundary.
    ASSERT_EQ(Now() - m_Grenade->m_FireTime, 0.25);
    const double before = m_Grenade->m_FireTime;
    ProjectileData* data = nullptr;
    EXPECT_FALSE(m_Manager->CanShoot(data));
    EXPECT_EQ(data, m_Grenade.get()) << "the selected weapon is handed back even when refused";
    EXPECT_EQ(m_Grenade->m_FireTime, before);
    EXPECT_EQ(m_Manager->GetSelectedWeapon(), m_Grenade.get());
    // One second outlasts the 0.7 s after which a granted grenade shot brings the bullet back, so
    // a return scheduled by the refusal would show.
    RunFrames(60);
    EXPECT_EQ(m_Manager->GetSelectedWeapon(), m_Grenade.get()) << "a refusal schedules no return to the bullet";

    EXPECT_TRUE(m_Manager->CanShoot(data));
    EXPECT_EQ(m_Grenade->m_FireTime, Now());
}

TEST_F(WeaponManagerTest, TheBulletComesBackSevenTenthsOfASecondAfterAGrenadeShotWhateverIsSelectedSince)
{
    for (bool bombSelected : {false, true})
    {
        SCOPED_TRACE(bombSelected ? "bomb selected at T + 0.5" : "grenade only");
        // The second pass begins about a second after the first pass's shot, well inside the
        // grenade's 4 s interval, so its time is set back again.
        m_Grenade->m_FireTime = Now() - 10.0;
        m_Manager->SelectGrenade();
        ProjectileData* data = nullptr;
        ASSERT_TRUE(m_Manager->CanShoot(data));
        ASSERT_EQ(data, m_Grenade.get());
        const double shot = Now();
        // Stays negative until the bullet is first seen selected; if it never returns, the check
        // against 0.7 fails.
        double back = -1.0;
        while (Now() - shot < 1.0)
        {
            RunFrames(1);
            // The switch happens while the grenade is still selected, so the bomb is chosen once
            // and not again after the bullet has returned.
            if (bombSelected && Now() - shot > 0.5 && m_Manager->GetSelectedWeapon() == m_Grenade.get())
                m_Manager->SelectBomb();
            if (back < 0.0 && m_Manager->GetSelectedWeapon() == m_Bullet.get())
                back = Now() - shot;
        }
        EXPECT_GT(back, 0.7);
        EXPECT_LE(back, 0.7 + engine::Time::c_FixedDeltaTime + 1e-6);
    }
}

TEST_F(WeaponManagerTest, GaugesStartEmptyWithEachLevelAndFillOverThePlainInterval)
{
    // Started before the level so that gauges following the halved interval would be caught: the
    // grenade's would be full after 2 s instead of 4.
    m_Manager->StartFireRateBonus();
    Announce(GamePhase::GAME);
    const double start = Now();
    EXPECT_EQ(m_Bullet->m_FireTime, start);
    EXPECT_EQ(m_Grenade->m_FireTime, start);
    EXPECT_EQ(m_Bomb->m_FireTime, start);
    EXPECT_EQ(m_Strike->m_FireTime, 0.0) << "the air strike keeps no time";
    RunFrames(1);
    EXPECT_NEAR(m_GrenadeMask->GetFillAmount(), 1.0 / 60.0 / 4.0, 1e-4);
    EXPECT_FALSE(m_Hud->IsGrenadeClickable());
    // The bonus runs (5 s) but the gauges follow the plain intervals: 4 s and 8 s.
    while (Now() - start <= 3.9)
        RunFrames(1);
    EXPECT_FALSE(m_Hud->IsGrenadeClickable());
    EXPECT_NEAR(m_GrenadeMask->GetFillAmount(), (Now() - start) / 4.0, 1e-4);
    while (Now() - start < 4.0 + 1.0 / 60.0)
        RunFrames(1);
    EXPECT_TRUE(m_Hud->IsGrenadeClickable());
    EXPECT_FLOAT_EQ(m_GrenadeMask->GetFillAmount(), 1.0f);
    // Just past 4 s the bomb's gauge is about half full, so its button must still refuse clicks.
    EXPECT_NEAR(m_BombMask->GetFillAmount(), (Now() - start) / 8.0, 1e-4);
    EXPECT_FALSE(m_Hud->IsBombClickable());
}

TEST_F(WeaponManagerTest, ASecondBonusRestartsTheGaugeAndEndsAFullDurationAfterIt)
{
    m_Manager->StartFireRateBonus();
    EXPECT_EQ(m_Manager->m_FireRateBonus, 0.5f);
    EXPECT_TRUE(m_BonusContainer->IsActiveSelf());
    RunFrames(120);
    // The default curve empties the gauge from 1 to 0 over the bonus.
    EXPECT_NEAR(m_BonusFill->GetFillAmount(), 1.0f - 121.0f / 300.0f, 0.01f);
    m_Manager->StartFireRateBonus();
    // Read before another frame runs: the call takes the first of the 300 steps itself, hence
    // 1/300 and not 0.
    EXPECT_NEAR(m_BonusFill->GetFillAmount(), 1.0f - 1.0f / 300.0f, 0.01f) << "back to the start";
    const double restart = Now();
    double ended = -1.0;
    // The first bonus had about three seconds left, so if its end were still pending the bonus
    // would stop too early. The limit of 6 s ends the loop should it never stop.
    while (ended < 0.0 && Now() - restart < 6.0)
    {
        RunFrames(1);
        // The factor and the gauge's container must change in the same frame, at the end as well
        // as during the bonus.
        EXPECT_EQ(m_Manager->m_FireRateBonus == 0.5f, m_BonusContainer->IsActiveSelf());
        if (m_Manager->m_FireRateBonus == 1.0f)
            ended = Now() - restart;
    }
    // 300 steps take t to 1; the bonus ends in the frame after the last step.
    EXPECT_NEAR(ended, 5.0, 2.5 / 60.0);
    EXPECT_FALSE(m_BonusContainer->IsActiveSelf());
}

TEST_F(WeaponManagerTest, AnAirStrikeDropsOntoTheGroundBelowOrNothingWithoutOne)
{
    engine::GameObject& ground = Scene().CreateObject("Ground");
    ground.GetTransform().SetPosition({0, -0.1f, 0});
    ground.AddComponent<engine::BoxCollider>()->SetSize({10, 0.2f, 10});
    RunFrames(1);
    // 25 units over the ground, or beside it: out of reach of the 20-unit ray.
    m_Manager->AirStrike({0, 25, 0}, 1);
    // The ground reaches from -5 to 5 in x, so nothing lies under x = 30 although the height of 10
    // is within the ray's reach.
    m_Manager->AirStrike({30, 10, 0}, 1);
    RunFrames(1);
    EXPECT_TRUE(Scene().FindComponents<game::Bomb>().empty()) << "nothing hangs in the air";

    m_Manager->AirStrike({2, 15, 0}, 1);
    const std::vector<game::Bomb*> bombs = Scene().FindComponents<game::Bomb>();
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_TRUE(bombs[0]->m_IsAirStrike);
    EXPECT_EQ(bombs[0]->m_Speed, 20.0f);
    EXPECT_EQ(bombs[0]->GetColorType(), 1);
    // The target is the point straight below the drop on the ground's top face: centre -0.1 plus
    // half of 0.2 gives y = 0.
    EXPECT_NEAR(glm::distance(bombs[0]->m_Target, glm::vec3(2, 0, 0)), 0.0f, 1e-4f);
    // Falling 15 units at 20 units per second takes 0.75 s, or 45 frames, so 60 leave time to land
    // and explode.
    RunFrames(60);
    const std::vector<game::BombExplosion*> explosions = Scene().FindComponents<game::BombExplosion>();
    ASSERT_EQ(explosions.size(), 1u);
    // The explosion stands 4 units above the target, not on the ground. The colour passed to
    // AirStrike ends up as its splat channel.
    EXPECT_NEAR(glm::distance(explosions[0]->GetTransform().GetPosition(), glm::vec3(2, 4, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(explosions[0]->GetBrush().splatChannel, 1);
    EXPECT_FLOAT_EQ(explosions[0]->GetBrush().splatScale, 6.0f);
}
