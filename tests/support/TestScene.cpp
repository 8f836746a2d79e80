/*
 * Puts a test's scene into the engine's static managers: the constructor resets time and routines
 * before Reload builds anything, and the destructor unloads the scene before it drops the loader.
 * All instances share that state, so keep only one alive at a time.
 */
#include "TestScene.h"

#include "engine/assets/ObjectBuilder.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/loop/MainLoop.h"

namespace engine_test
{
namespace
{
// Static because the loader captures nothing and reads this at each load, which can come after
// Reload has returned.
nlohmann::json s_Description;
}

TestScene::TestScene(nlohmann::json _Description)
{
    engine::Time::Reset();
    engine::Time::SetFixedClock(true);
    engine::RoutineScheduler::Clear();
    Reload(std::move(_Description));
}

bool TestScene::Reload(nlohmann::json _Description)
{
    s_Description = std::move(_Description);
    engine::SceneManager::SetBuildList({"Test"});
    engine::SceneManager::SetLoader([](engine::Scene& _Scene, std::string& _Error) {
        return engine::ObjectBuilder::LoadScene(_Scene, s_Description, "(test scene)", _Error);
    });
    m_Loaded = engine::SceneManager::LoadSceneNow("Test");
    m_Error = engine::SceneManager::GetError();
    return m_Loaded;
}

TestScene::~TestScene()
{
    engine::SceneManager::Unload();
    engine::RoutineScheduler::Clear();
    engine::SceneManager::SetLoader({});
}

engine::Scene& TestScene::Get() const { return *engine::SceneManager::GetActiveScene(); }

void TestScene::RunFrames(int _Count) const
{
    for (int i = 0; i < _Count; ++i)
        engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
}
} // namespace engine_test
