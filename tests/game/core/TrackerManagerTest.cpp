/*
 * Checks which analytics events the tracker sends when the game changes phase. A scene holds the
 * phase machine, the save manager and the tracker; tests store a level, load the scene, announce
 * phases and read the events from a recording client. The level must be stored before the scene is
 * loaded, because the tracker keeps the number it started with. The client is installed once per
 * test and lasts across scene loads, so its events add up.
 */
#include "GameSceneKit.h"

#include "engine/services/RecordingAnalyticsClient.h"
#include "engine/services/Services.h"
#include "game/core/FSMManager.h"
#include "game/core/SaveManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using engine::ProgressionStatus;
using Event = engine::RecordingAnalyticsClient::ProgressionEvent;
using game::GamePhase;

namespace
{
// The tracker with the phase machine and the stored level, reporting to a recording client.
class TrackerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto client = std::make_unique<engine::RecordingAnalyticsClient>();
        // The raw pointer is taken before the move, as Services then owns the client. It is valid
        // until TearDown resets the services.
        m_Client = client.get();
        engine::Services::SetAnalytics(std::move(client));
    }
    void TearDown() override { engine::Services::Reset(); }

    static nlohmann::json SceneOfTracker()
    {
        return {{"objects",
                 {{{"name", "FSMManager"}, {"components", {{{"type", "FSMManager"}}}}},
                  {{"name", "SaveManager"}, {"components", {{{"type", "SaveManager"}}}}},
                  {{"name", "Tracker"}, {"components", {{{"type", "TrackerManager"}}}}}}}};
    }
    // Needs a loaded scene with an FSMManager, since the instance is used without a null check.
    static void Announce(GamePhase _Phase) { game::FSMManager::Instance()->ChangePhase(_Phase); }

    game_test::GameSceneKit m_Kit;
    engine::RecordingAnalyticsClient* m_Client = nullptr;
};
} // namespace

TEST_F(TrackerManagerTest, PhasesBecomeProgressionEventsNamedAfterTheStoredLevel)
{
    struct Case
    {
        // Empty means that no level is stored, in which case the tracker reports level 1.
        std::optional<int> stored;
        std::vector<GamePhase> phases;
        // A phase announced twice is reported twice, as the two starts of level 12 show, and the
        // main menu sends nothing.
        std::vector<Event> events;
    } cases[] = {
        {std::nullopt, {GamePhase::GAME, GamePhase::SUCCESS},
         {{ProgressionStatus::START, "Level_1"}, {ProgressionStatus::COMPLETE, "Level_1"}}},
        {12, {GamePhase::GAME, GamePhase::GAME, GamePhase::FAILURE},
         {{ProgressionStatus::START, "Level_12"}, {ProgressionStatus::START, "Level_12"},
          {ProgressionStatus::FAIL, "Level_12"}}},
        {3, {GamePhase::MAIN_MENU, GamePhase::MAIN_MENU}, {}},
    };
    for (const Case& c : cases)
    {
        if (c.stored)
            game_test::GameSceneKit::StoreLevel(*c.stored);
        else
            game_test::GameSceneKit::ClearStoredLevel();
        engine_test::TestScene scene(SceneOfTracker());
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        // The client still holds the events of earlier cases, so only what comes after this count
        // is compared.
        const size_t before = m_Client->GetEvents().size();
        for (GamePhase phase : c.phases)
            Announce(phase);
        const std::vector<Event> sent(m_Client->GetEvents().begin() + static_cast<long>(before), m_Client->GetEvents().end());
        EXPECT_EQ(sent, c.events) << (c.stored ? *c.stored : 0);
    }
}

TEST_F(TrackerManagerTest, ACompletionCarriesTheLevelJustWonNotTheRaisedOne)
{
    game_test::GameSceneKit::StoreLevel(4);
    engine_test::TestScene scene(SceneOfTracker());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    Announce(GamePhase::GAME);
    // Raises the stored level to 5 between start and success, as the win would be counted before
    // it is announced.
    game::SaveManager::Instance()->LevelUp();
    Announce(GamePhase::SUCCESS);
    ASSERT_EQ(m_Client->GetEvents().size(), 2u);
    EXPECT_EQ(m_Client->GetEvents().back(), (Event{ProgressionStatus::COMPLETE, "Level_4"}));

    // The next scene's tracker reads the raised number.
    ASSERT_TRUE(scene.Reload(SceneOfTracker()));
    Announce(GamePhase::GAME);
    EXPECT_EQ(m_Client->GetEvents().back(), (Event{ProgressionStatus::START, "Level_5"}));
}

TEST_F(TrackerManagerTest, ADestroyedTrackerSendsNothing)
{
    engine_test::TestScene scene(SceneOfTracker());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // The new scene keeps a phase machine but has no tracker. A subscription that outlived the old
    // tracker would show up as an event, or use a destroyed object.
    ASSERT_TRUE(scene.Reload({{"objects", {{{"name", "FSMManager"}, {"components", {{{"type", "FSMManager"}}}}}}}}));
    Announce(GamePhase::GAME);
    EXPECT_TRUE(m_Client->GetEvents().empty());
}
