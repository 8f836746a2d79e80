/*
 * Checks which splash effect each kind of shot or explosion plays, and how often. The fixture
 * fills an FXManager with four keyed packs that share one prefab, so effects are told apart by the
 * ring index of their key rather than by what they spawn. Each case resets the indices, clones a
 * projectile or explosion, runs frames and compares the non-zero counts with the expected map.
 */
#include "ProjectileTestKit.h"

#include "game/effects/FXManager.h"
#include "game/projectiles/BombExplosion.h"
#include "game/projectiles/Bullet.h"
#include "game/projectiles/Explosion.h"
#include "game/projectiles/GrenadeFragments.h"

#include <map>

using namespace projectile_test;

namespace
{
using Counts = std::map<std::string, int>;

const char* const c_Keys[] = {"SplashBlue", "SplashRed", "BigSplashBlue", "BigSplashRed"};

// Shots and explosions over a floor, with an effect manager whose rings are long enough that
// each ring's index counts the plays of its key.
class EffectsTest : public ProjectileFixture
{
protected:
    // The manager's object stays inactive until the four packs are in, so it never runs with an
    // incomplete list.
    void SetUp() override
    {
        ProjectileFixture::SetUp();
        Box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
        engine::GameObject& manager = Scene().CreateObject("FXManager");
        manager.SetActive(false);
        m_Manager = manager.AddComponent<game::FXManager>();
        m_Effect = MakeTemplate({{"name", "Effect"}, {"components", {{{"type", "FX"}}}}});
        for (const char* key : c_Keys)
        {
            game::FXManager::FXPack pack;
            pack.m_Key = key;
            pack.m_Prefab = m_Effect;
            // A ring of 64 stays well above the 13 plays of the largest case, so the index cannot
            // wrap and spoil the count.
            pack.m_MaxCount = 64;
            m_Manager->m_Packs.push_back(pack);
        }
        manager.SetActive(true);
        Settle();
    }
    // Keys that were not played are left out, so comparing with a one-entry map also proves that
    // the other three stayed silent.
    std::map<std::string, int> Plays() const
    {
        std::map<std::string, int> plays;
        for (const char* key : c_Keys)
            if (int n = m_Manager->GetPack(key)->m_CurrentIndex; n > 0)
                plays[key] = n;
        return plays;
    }
    void Reset() const
    {
        for (const char* key : c_Keys)
            m_Manager->GetPack(key)->m_CurrentIndex = 0;
    }

    game::FXManager* m_Manager = nullptr;
    engine::TemplateRef m_Effect;
};

} // namespace

TEST_F(EffectsTest, EachEndPlaysTheEffectOfItsSideAndKind)
{
    // A bullet's splash: one effect, by the shot's channel.
    for (int channel : {0, 1})
    {
        Reset();
        // At 40 units a second a step of a sixtieth covers about 0.67, beyond the 0.1 limit, so
        // the bullet ends within the one frame run below.
        Clone<game::Bullet>(ProjectileObject("Bullet", {{"m_MaxDistance", 0.1}, {"m_SplashRandomMaxRange", 0}}), {0, 1, 0})
            .Play({0, 1, 0}, 40.0f, channel);
        RunFrames(1);
        EXPECT_EQ(Plays(), (Counts{{channel == 0 ? "SplashBlue" : "SplashRed", 1}})) << "channel " << channel;
    }

    // A bomb explosion 1 unit over the floor: 13 rays hit, one effect each, by its brush and origin.
    struct Case
    {
        const char* origin;
        bool init;
        int channel;
        bool barrel;
        const char* key;
    };
    for (const Case& c : {Case{"bomb impact", false, 0, false, "SplashBlue"}, Case{"enemy air strike", true, 1, false, "SplashRed"},
                          Case{"barrel, enemy", true, 1, true, "BigSplashRed"}, Case{"barrel, player", true, 0, true, "BigSplashBlue"}})
    {
        SCOPED_TRACE(c.origin);
        Reset();
        game::BombExplosion& explosion = Clone<game::BombExplosion>(
            {{"name", "BigBoom"}, {"components", {{{"type", "BombExplosion"}, {"m_Radius", 1.5}, {"m_RayDistance", 3.0}}}}},
            {0, 1, 0});
        // Exactly one of the two origin flags is set here; the bomb impact case skips Init and
        // shows the default brush.
        if (c.init)
            explosion.Init(6.0f, c.channel, !c.barrel, c.barrel);
        RunFrames(1);
        EXPECT_EQ(Plays(), (Counts{{c.key, 13}}));
        // Lets this explosion's one-second life run out before the next case clones another.
        RunFrames(61);
    }

    // The grenade's explosions show nothing; its fragments burst blue whoever threw it.
    Reset();
    Clone<game::Explosion>({{"name", "Boom"}, {"components", {{{"type", "Explosion"}}}}}, {0, 1, 0});
    RunFrames(1);
    EXPECT_EQ(Plays(), Counts{});
    // Without gravity or force the fragment hangs at height 20 and touches nothing, so only its
    // three-second limit can end it; 200 frames are about 3.3 seconds.
    Clone<game::GrenadeFragments>(
        {{"name", "Fragment"},
         {"components", {{{"type", "SphereCollider"}, {"m_Radius", 0.1}}, {{"type", "Rigidbody"}, {"m_UseGravity", false}},
                         {{"type", "GrenadeFragments"}, {"m_MinForce", 0}, {"m_MaxForce", 0}}}}},
        {0, 20, 0});
    RunFrames(200);
    EXPECT_EQ(Plays(), (Counts{{"SplashBlue", 1}}));
}
