#include "BonusTestKit.h"

#include "engine/core/SceneManager.h"
#include "game/projectiles/Bomb.h"

#include <glm/geometric.hpp>

#include <cmath>

using namespace bonus_test;
using game::GamePhase;

namespace
{
class BonusManagerTest : public BonusFixture
{
protected:
    // A bonus every frame of play for _Frames frames; where each was created.
    std::vector<glm::vec3> SpawnPositions(int _Frames)
    {
        Announce(GamePhase::GAME);
        RunFrames(_Frames);
        std::vector<glm::vec3> positions;
        for (game::Bonus* bonus : Bonuses())
            positions.push_back(bonus->GetTransform().GetPosition());
        return positions;
    }
    static json Zone(const std::string& _Name, const std::vector<float>& _Position, const json& _Component,
                     float _Yaw = 0.0f)
    {
        return {{"name", _Name},
                {"transform", {{"position", _Position}, {"rotation", {0.0f, _Yaw, 0.0f}}}},
                {"components", {_Component}}};
    }
};

// A flat curve keeps each bonus where it was made.
json FlatCurve()
{
    return json::array({json::array({0, 0}), json::array({1, 0})});
}
} // namespace

TEST_F(BonusManagerTest, SpawnsOnlyDuringPlayAndMoreThanTheIntervalApart)
{
    Load({.manager = {{"m_SpawnRate", 2.0}}, .curve = FlatCurve()});
    std::vector<double> times;
    const engine::EventToken token = game::BonusManager::onBonusSpawned.Subscribe(
        [&](game::BonusType) { times.push_back(engine::Time::GetTime()); });
    RunFrames(200);
    EXPECT_TRUE(times.empty()) << "nothing in the menu";
    // More than 2 s have passed since the start value: the first comes on the first frame of play.
    Announce(GamePhase::GAME);
    const double start = engine::Time::GetTime();
    RunFrames(60 * 7);
    Announce(GamePhase::SUCCESS);
    RunFrames(200);
    game::BonusManager::onBonusSpawned.Unsubscribe(token);

    ASSERT_EQ(times.size(), 4u) << "at 0, just over 2, 4 and 6 s of play";
    EXPECT_NEAR(times[0], start, 0.02);
    for (size_t i = 1; i < times.size(); ++i)
    {
        EXPECT_GT(times[i] - times[i - 1], 2.0);
        EXPECT_LT(times[i] - times[i - 1], 2.0 + 1.5 / 60.0) << "on the first frame past the interval";
    }
    EXPECT_EQ(Bonuses().size(), 4u) << "bonuses already in the arena stay when the round ends";
    for (game::Bonus* bonus : Bonuses())
        EXPECT_FLOAT_EQ(bonus->GetTransform().GetPosition().y, 12.0f);
}

TEST_F(BonusManagerTest, WithoutZonesBonusesAppearInTheDiscAroundTheCentre)
{
    struct Case
    {
        float radius;
    };
    for (const Case& c : {Case{3.0f}, Case{0.0f}})
    {
        SCOPED_TRACE(c.radius);
        Load({.shootRadius = c.radius,
              .center = {4.0f, 1.0f, -2.0f},
              .manager = {{"m_SpawnRate", 0.0}},
              .curve = FlatCurve()});
        const std::vector<glm::vec3> positions = SpawnPositions(40);
        ASSERT_EQ(positions.size(), 40u);
        float farthest = 0.0f;
        for (const glm::vec3& p : positions)
        {
            EXPECT_FLOAT_EQ(p.y, 12.0f);
            farthest = std::max(farthest, glm::length(glm::vec2(p.x - 4.0f, p.z + 2.0f)));
        }
        EXPECT_LE(farthest, c.radius + 1e-4f);
        if (c.radius > 0.0f)
        {
            EXPECT_GT(farthest, 0.6f * c.radius) << "spread over the disc";
        }
    }
}

TEST_F(BonusManagerTest, ZonesDecideWhereAndTheirHeightDoesNot)
{
    // One circle raised above the ground: every bonus falls in its disc, at the manager's height.
    Load({.zones = {Zone("Round", {6.0f, 3.5f, 6.0f}, {{"type", "BonusZoneCircle"}, {"m_Radius", 2.0}})},
          .zonePaths = {"Arena/Zones/Round"},
          .manager = {{"m_SpawnRate", 0.0}},
          .curve = FlatCurve()});
    for (const glm::vec3& p : SpawnPositions(40))
    {
        EXPECT_FLOAT_EQ(p.y, 12.0f);
        EXPECT_LE(glm::length(glm::vec2(p.x - 6.0f, p.z - 6.0f)), 2.0f + 1e-4f);
    }

    // A rectangle turned 45 degrees still spawns in the world-aligned 8 x 2 around its position:
    // turned, it would reach 3.5 along x at most and well over 1 along z.
    Load({.zones = {Zone("Long", {-5.0f, 0.0f, 0.0f}, {{"type", "BonusZoneRectangle"}, {"m_Size", {8.0, 2.0}}}, 45.0f)},
          .zonePaths = {"Arena/Zones/Long"},
          .manager = {{"m_SpawnRate", 0.0}},
          .curve = FlatCurve()});
    float widest = 0.0f;
    for (const glm::vec3& p : SpawnPositions(60))
    {
        EXPECT_LE(std::abs(p.x + 5.0f), 4.0f + 1e-4f);
        EXPECT_LE(std::abs(p.z), 1.0f + 1e-4f);
        widest = std::max(widest, std::abs(p.x + 5.0f));
    }
    EXPECT_GT(widest, 3.6f);

    // Two zones: both are used.
    Load({.zones = {Zone("West", {-8.0f, 0.0f, 0.0f}, {{"type", "BonusZoneCircle"}, {"m_Radius", 1.0}}),
                    Zone("East", {8.0f, 0.0f, 0.0f}, {{"type", "BonusZoneCircle"}, {"m_Radius", 1.0}})},
          .zonePaths = {"Arena/Zones/West", "Arena/Zones/East"},
          .manager = {{"m_SpawnRate", 0.0}},
          .curve = FlatCurve()});
    int west = 0, east = 0;
    for (const glm::vec3& p : SpawnPositions(30))
    {
        EXPECT_LE(std::abs(std::abs(p.x) - 8.0f), 1.0f + 1e-4f);
        (p.x < 0.0f ? west : east)++;
    }
    EXPECT_GT(west, 5);
    EXPECT_GT(east, 5);
}

TEST_F(BonusManagerTest, AirStrikeLinesRunTowardTheCentre)
{
    // Centre over the origin facing +z, strike points 2 apart, 10 above (the ground is at 0).
    struct Case
    {
        const char* name;
        glm::vec3 bonus;
        float first, step;
        glm::vec3 axis;
    };
    const Case cases[] = {
        // Straight ahead: on the far side of the centre, stepping back toward it.
        {"ahead", {0, 0, 8}, 8.0f, -2.0f, {0, 0, -1}},
        // At 90 degrees the line starts on the bonus itself; at -90 it runs on the opposite side.
        {"right", {8, 0, 0}, 8.0f, -2.0f, {1, 0, 0}},
        {"left", {-8, 0, 0}, 8.0f, -2.0f, {1, 0, 0}},
        // At the centre: from the origin backward along the forward axis.
        {"centre", {0, 0, 0}, 0.0f, -2.0f, {0, 0, 1}},
        // Closer than three steps: the later points cross to the other side along the same line.
        {"close", {0, 0, 3}, 3.0f, -2.0f, {0, 0, -1}},
    };
    Load({});
    std::vector<std::pair<double, glm::vec3>> strikes;
    const engine::EventToken token = game::BonusManager::onAirStrikeDropped.Subscribe(
        [&](int) { strikes.emplace_back(engine::Time::GetTime(), Manager().m_AirStrikeStart); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        strikes.clear();
        const double start = engine::Time::GetTime();
        Manager().AirStrike(c.bonus, 1);
        ASSERT_EQ(strikes.size(), 1u) << "the first strike falls at once";
        RunFrames(100);
        ASSERT_EQ(strikes.size(), 4u);
        for (int k = 0; k < 4; ++k)
        {
            const glm::vec3 expected = c.axis * (c.first + c.step * static_cast<float>(k)) + glm::vec3(0, 10, 0);
            EXPECT_NEAR(glm::distance(strikes[k].second, expected), 0.0f, 1e-4f) << "strike " << k;
            EXPECT_NEAR(strikes[k].first - start, 0.5 * k, 1.5 / 60.0) << "strike " << k;
        }
    }
    game::BonusManager::onAirStrikeDropped.Unsubscribe(token);
}

TEST_F(BonusManagerTest, AnAirStrikeDropsFourBombsInItsChannelWhateverThePhase)
{
    Load({});
    Announce(GamePhase::GAME);
    RunFrames(2);
    std::vector<int> channels;
    const engine::EventToken token = game::BonusManager::onAirStrikeDropped.Subscribe(
        [&](int)
        {
            // The weapon manager has just made the bomb: the newest one.
            const std::vector<game::Bomb*> bombs = Scene().FindComponents<game::Bomb>();
            ASSERT_FALSE(bombs.empty());
            channels.push_back(bombs.back()->GetColorType());
            EXPECT_TRUE(bombs.back()->m_IsAirStrike);
        });
    Manager().AirStrike({0, 0, 8}, 1);
    // The round ends during the strike; the sequence runs on.
    Announce(GamePhase::FAILURE);
    RunFrames(100);
    game::BonusManager::onAirStrikeDropped.Unsubscribe(token);
    EXPECT_EQ(channels, (std::vector<int>{1, 1, 1, 1}));
}
