/*
 * Puts the engine's global state into a repeatable starting condition, then installs the scene
 * list, whose result is the function's result. Order matters: the data folder is emptied and set
 * before the preferences are reloaded, and the asset root is chosen before the scenes are
 * installed.
 */
#include "support/BenchGameSetUp.h"

#include "app/SceneList.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/UserData.h"
#include "engine/render/GpuFence.h"
#include "engine/services/FileAnalyticsClient.h"
#include "engine/services/LocalSocialClient.h"
#include "engine/services/Services.h"

#include <cstdlib>
#include <memory>

namespace bench
{
bool SetUpGame(const std::filesystem::path& _DataFolder, uint32_t _Seed, std::string& _Error)
{
    // Deletes everything under the folder, so pass one that holds nothing worth keeping.
    std::filesystem::remove_all(_DataFolder);
    std::filesystem::create_directories(_DataFolder);
    engine::UserData::SetFolder(_DataFolder);
    if (const char* assets = std::getenv("PA_FRAME_ASSETS"))
        engine::AssetDatabase::SetRoot(assets);
    engine::Prefs::Reload();
    engine::Random::InitState(_Seed);
    engine::Time::SetFixedClock(true);
    engine::GpuFence::SetFramesLocked(true);
    engine::Services::SetSocial(std::make_unique<engine::LocalSocialClient>());
    engine::Services::SetAnalytics(std::make_unique<engine::FileAnalyticsClient>());
    return app::SceneList::Install(_Error);
}
} // namespace bench
