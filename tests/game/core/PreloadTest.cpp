/*
 * Runs the launch scene through the real main loop and checks what its first frame leaves behind.
 * Two recording services write into one shared journal, and a custom loader supplies both scenes
 * from memory, so loading "Launch" and running a frame shows the service order, the frame rate,
 * the scene change and the resources made. Engine state here is global, so the fixture sets it
 * before each test and puts it back afterwards.
 */
#include "GLTestContext.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/loop/MainLoop.h"
#include "engine/render/Resources.h"
#include "engine/services/RecordingAnalyticsClient.h"
#include "engine/services/RecordingSocialClient.h"
#include "engine/services/Services.h"
#include "game/core/FSMManager.h"
#include "game/core/Preload.h"

#include <gtest/gtest.h>

namespace
{
// The build list of the game with in-memory scenes: "Launch" holds Preload, "Game" the phase machine.
class PreloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is reset and fixed so that frames do not depend on real time. The target rate
        // starts at 30, so that a later 60 can only come from the launch itself.
        engine::Time::Reset();
        engine::Time::SetFixedClock(true);
        engine::Time::SetTargetFrameRate(30);
        // Both clients get the same journal, which is what makes the order between the two
        // services visible.
        engine::Services::SetSocial(std::make_unique<engine::RecordingSocialClient>(&m_Journal));
        engine::Services::SetAnalytics(std::make_unique<engine::RecordingAnalyticsClient>(&m_Journal));
        engine::SceneManager::SetBuildList({"Launch", "Game"});
        // Only "Launch" is told apart by name; a scene of another name gets the game description.
        engine::SceneManager::SetLoader([](engine::Scene& _Scene, std::string& _Error) {
            const nlohmann::json launch = {
                {"objects", {{{"name", "Preload"}, {"components", {{{"type", "Preload"}}}}}}}};
            const nlohmann::json game = {
                {"objects", {{{"name", "FSMManager"}, {"components", {{{"type", "FSMManager"}}}}}}}};
            return engine::ObjectBuilder::LoadScene(_Scene, _Scene.GetName() == "Launch" ? launch : game,
                                                    _Scene.GetName(), _Error);
        });
    }
    void TearDown() override
    {
        // The services point into m_Journal, so they are reset here, while the fixture still
        // exists.
        engine::MainLoop::Shutdown();
        engine::SceneManager::SetLoader({});
        engine::Services::Reset();
        engine::Time::SetTargetFrameRate(60);
    }

    std::vector<std::string> m_Journal;
};
} // namespace

TEST_F(PreloadTest, StartsTheServicesInOrderSetsTheFrameRateAndLoadsTheGameScene)
{
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Launch"));
    EXPECT_TRUE(m_Journal.empty()) << "the launch steps run when Preload starts, in the first frame";

    // One frame has to cover the services, the frame rate and the switch to "Game", whose index 1
    // is its place in the build list.
    engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"social.Initialize", "analytics.Initialize"}));
    EXPECT_EQ(engine::Time::GetTargetFrameRate(), 60);
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->GetName(), "Game");
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->GetBuildIndex(), 1);
    EXPECT_EQ(game::Preload::Instance(), nullptr) << "Preload is not kept";

    // A second frame runs in the new scene, to show that the journal does not grow past its two
    // entries.
    engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
    ASSERT_NE(game::FSMManager::Instance(), nullptr);
    EXPECT_EQ(m_Journal.size(), 2u) << "the services are initialised once";
}

TEST_F(PreloadTest, MakesTheSplatAtlasAtLaunchNotAtTheFirstShot)
{
    engine_test::GLTestContext::Ensure();
    // Resources outlive a test, so an atlas left by an earlier one would make the check below
    // fail.
    engine::Resources::Clear();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Launch"));
    EXPECT_FALSE(engine::Resources::IsMade("splats"));
    engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
    EXPECT_TRUE(engine::Resources::IsMade("splats"));
}
