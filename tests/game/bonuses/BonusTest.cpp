#include "BonusTestKit.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Destroy.h"
#include "engine/core/Ref.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemy/Enemy.h"
#include "game/projectiles/BombExplosion.h"
#include "game/projectiles/Bullet.h"
#include "game/weapons/WeaponManager.h"

#include <glm/geometric.hpp>

using namespace bonus_test;
using game::BonusType;
using game::GamePhase;

namespace
{
class BonusTest : public BonusFixture
{
protected:
    // A bonus of the kit's template for _Type, created at _Position as the manager would.
    game::Bonus& Make(BonusType _Type, const glm::vec3& _Position, float _Duration = 1.0f)
    {
        json description = BonusTemplate(_Type, Options{}.curve, _Duration);
        m_Templates.push_back(std::make_shared<const engine::Template>("templates/Test.json", description));
        engine::GameObject* object = engine::Instantiate(m_Templates.back(), _Position, glm::quat(1, 0, 0, 0));
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<game::Bonus>();
    }
    // A shot of one side standing in the bonus: its collider overlaps the trigger from the next step.
    engine::GameObject& Shot(const std::string& _Tag, const glm::vec3& _Position)
    {
        engine::GameObject& shot = Scene().CreateObject("Shot");
        shot.SetTag(_Tag);
        shot.SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
        shot.GetTransform().SetPosition(_Position);
        shot.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        return shot;
    }
    std::vector<game::BombExplosion*> Explosions() const { return Scene().FindComponents<game::BombExplosion>(); }
    size_t Shadows() const
    {
        size_t count = 0;
        for (engine::GameObject* object : Scene().GetRootObjects())
            count += object->GetName() == "Shadow" ? 1 : 0;
        return count;
    }

    std::vector<engine::TemplateRef> m_Templates;
};
} // namespace

TEST_F(BonusTest, DescendsOntoGroundWithinReachAndGoesWithoutIt)
{
    Load({});
    // The first frame lasts no time; the clock runs from the next.
    RunFrames(1);
    // 19 units above the ground: it lands half a unit above it, its shadow shown only on the way.
    engine::Ref<game::Bonus> near = &Make(BonusType::FIRERATE, {2, 19, 0});
    EXPECT_EQ(Shadows(), 1u);
    EXPECT_LT(near->GetTransform().GetPosition().y, 19.0f) << "the first step runs in the frame of creation";
    RunFrames(30);
    const float halfway = near->GetTransform().GetPosition().y;
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 19.0f);
    RunFrames(40);
    ASSERT_TRUE(near);
    EXPECT_TRUE(near->HasLanded());
    EXPECT_NEAR(glm::distance(near->GetTransform().GetPosition(), glm::vec3(2, 0.5f, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(Shadows(), 0u);

    // 21 units above: no ground within reach, removed in its first frame before any shadow.
    engine::Ref<game::Bonus> far = &Make(BonusType::FIRERATE, {2, 21, 0});
    EXPECT_EQ(Shadows(), 0u);
    RunFrames(1);
    EXPECT_FALSE(far);
}

TEST_F(BonusTest, EitherSideCollectsEachKindDuringTheDescentWithItsShadow)
{
    struct Case
    {
        BonusType type;
        const char* tag;
        int channel;
    };
    const Case cases[] = {{BonusType::BARIL, "Projectile", 0},     {BonusType::BARIL, "EnemyProjectile", 1},
                          {BonusType::FIRERATE, "Projectile", 0},  {BonusType::FIRERATE, "EnemyProjectile", 1},
                          {BonusType::AIRSTRIKE, "Projectile", 0}, {BonusType::AIRSTRIKE, "EnemyProjectile", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(game::BonusTypeName(c.type)) + " by " + c.tag);
        Load({});
        std::vector<int> strikes;
        const engine::EventToken strikeToken =
            game::BonusManager::onAirStrikeStarted.Subscribe([&](int _Channel) { strikes.push_back(_Channel); });
        std::vector<std::pair<BonusType, int>> collected;
        const engine::EventToken collectToken = game::Bonus::onBonusCollected.Subscribe(
            [&](BonusType _Type, int _Channel) { collected.emplace_back(_Type, _Channel); });

        // Mid-air, a few frames into a four-second descent from 12 above the ground.
        engine::Ref<game::Bonus> bonus = &Make(c.type, {3, 12, 1}, 4.0f);
        RunFrames(10);
        ASSERT_EQ(Shadows(), 1u);
        const glm::vec3 at = bonus->GetTransform().GetPosition();
        ASSERT_GT(at.y, 6.0f);
        engine::Ref<engine::GameObject> shot = &Shot(c.tag, at);
        RunFrames(1);

        EXPECT_FALSE(bonus) << "removed";
        EXPECT_EQ(Shadows(), 0u) << "with its shadow";
        EXPECT_TRUE(shot) << "the shot is not touched";
        ASSERT_EQ(collected.size(), 1u);
        EXPECT_EQ(collected[0], std::make_pair(c.type, c.channel));

        const float weaponBonus = game::WeaponManager::Instance()->m_FireRateBonus;
        const float enemyBonus = game::Enemy::Instance()->m_FireRateBonus;
        EXPECT_FLOAT_EQ(weaponBonus, c.type == BonusType::FIRERATE && c.channel == 0 ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(enemyBonus, c.type == BonusType::FIRERATE && c.channel == 1 ? 0.5f : 1.0f);
        EXPECT_EQ(strikes, c.type == BonusType::AIRSTRIKE ? std::vector<int>{c.channel} : std::vector<int>{});

        // The player's barrel bursts 4 above the ground under it, the enemy's 4 above itself.
        const std::vector<game::BombExplosion*> explosions = Explosions();
        if (c.type == BonusType::BARIL)
        {
            ASSERT_EQ(explosions.size(), 1u);
            const glm::vec3 expected = c.channel == 0 ? glm::vec3(at.x, 4.0f, at.z) : at + glm::vec3(0, 4, 0);
            EXPECT_NEAR(glm::distance(explosions[0]->GetTransform().GetPosition(), expected), 0.0f, 1e-3f);
            EXPECT_EQ(explosions[0]->GetBrush().splatChannel, c.channel);
            EXPECT_FLOAT_EQ(explosions[0]->GetBrush().splatScale, 15.0f);
        }
        else
        {
            EXPECT_TRUE(explosions.empty());
        }
        game::BonusManager::onAirStrikeStarted.Unsubscribe(strikeToken);
        game::Bonus::onBonusCollected.Unsubscribe(collectToken);
    }
}

TEST_F(BonusTest, OnlyTaggedShotsCollectAndOnlyOnce)
{
    Load({.groundSize = 10.0f});
    int collected = 0;
    const engine::EventToken token = game::Bonus::onBonusCollected.Subscribe([&](BonusType, int) { ++collected; });

    // Neither tag: it passes through without effect.
    engine::Ref<game::Bonus> bonus = &Make(BonusType::BARIL, {0, 0.5f, 0});
    RunFrames(2);
    Shot("Untagged", {0, 0.5f, 0});
    RunFrames(2);
    EXPECT_TRUE(bonus);
    EXPECT_EQ(collected, 0);

    // Two shots of both sides arriving in the same step: one collection, the first side's.
    Shot("EnemyProjectile", {0, 0.5f, 0.3f});
    Shot("Projectile", {0, 0.5f, -0.3f});
    RunFrames(2);
    EXPECT_FALSE(bonus);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(Explosions().size(), 1u);

    // A barrel collected by the player with nothing under it: removed, no explosion.
    engine::Ref<game::Bonus> overEdge = &Make(BonusType::BARIL, {30, 5, 0});
    RunFrames(1);
    ASSERT_FALSE(overEdge) << "no ground within reach either";
    game::Bonus::onBonusCollected.Unsubscribe(token);
}

TEST_F(BonusTest, AFlyingShotCollectsTheBonusAndFliesOn)
{
    Load({});
    engine::Ref<game::Bonus> bonus = &Make(BonusType::FIRERATE, {0, 0.5f, 0});
    RunFrames(70);
    ASSERT_TRUE(bonus->HasLanded());
    // A real enemy bullet crossing the arena through the bonus toward the ground beyond it.
    m_Templates.push_back(std::make_shared<const engine::Template>(
        "templates/Enemy.json", json{{"name", "EnemyShot"},
                                     {"tag", "EnemyProjectile"},
                                     {"layer", "Ignore Raycast"},
                                     {"components",
                                      {{{"type", "SphereCollider"}, {"m_Radius", 0.2}},
                                       {{"type", "Bullet"}, {"m_SplashRandomMaxRange", 0}}}}}));
    Announce(GamePhase::GAME);
    engine::GameObject* shot = engine::Instantiate(m_Templates.back(), glm::vec3(-15, 1.0f, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(shot, nullptr);
    engine::Ref<engine::GameObject> flying = shot;
    shot->GetComponent<game::Bullet>()->Play({15, 0, 0}, 40.0f, 1);
    RunFrames(25);
    EXPECT_FALSE(bonus);
    EXPECT_TRUE(flying) << "still on its way";
    EXPECT_FLOAT_EQ(game::Enemy::Instance()->m_FireRateBonus, 0.5f);
}
