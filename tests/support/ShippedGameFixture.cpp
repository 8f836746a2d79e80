/*
 * Runs tests on the real scenes and assets with engine state reset around each one. SetUp
 * redirects user data, resets input and clock and registers the scenes with their loader; it loads
 * no scene itself, so the test does that and then advances with RunFrames.
 */
#include "ShippedGameFixture.h"

#include "GLTestContext.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Prefs.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/UserData.h"
#include "engine/input/Input.h"
#include "engine/loop/MainLoop.h"

namespace game_test
{
void ShippedGameFixture::SetUp()
{
    engine_test::GLTestContext::Ensure();
    // An earlier test of the executable may have pointed the assets elsewhere; setting the root
    // drops the loaded ones, so only then.
    const std::filesystem::path shipped = std::filesystem::path(PA_SOURCE_DIR) / "assets";
    if (engine::AssetDatabase::GetRoot() != shipped)
        engine::AssetDatabase::SetRoot(shipped);
    m_Folder.emplace("pa-shipped-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Preferences are reloaded only after the folder changes, so stored progress of other runs is
    // not seen.
    engine::UserData::SetFolder(m_Folder->Path());
    engine::Prefs::Reload();
    engine::Screen::SetSize(1080, 1920);
    engine::Input::Reset();
    engine::Time::Reset();
    engine::Time::SetFixedClock(true);
    engine::SceneManager::SetBuildList({"Launch", "Game"});
    engine::SceneManager::SetLoader([](engine::Scene& _Scene, std::string& _Error)
                                    { return engine::ObjectBuilder::LoadScene(_Scene, _Error); });
}

void ShippedGameFixture::TearDown()
{
    // The scene goes first, while its loader and data folder are still in place; the folder is
    // deleted last, and DataFolder must not be called after that.
    engine::SceneManager::Unload();
    engine::RoutineScheduler::Clear();
    engine::SceneManager::SetLoader({});
    engine::Input::Reset();
    engine::Screen::SetSize(1080, 1920);
    m_Folder.reset();
}

void ShippedGameFixture::RunFrames(int _Count)
{
    // Each frame gets the same fixed step, so a frame count stands for a definite span of time.
    for (int i = 0; i < _Count; ++i)
        engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
}
} // namespace game_test
