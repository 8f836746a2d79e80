#include "game/core/Preload.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/GLContext.h"
#include "engine/render/Resources.h"
#include "engine/services/Services.h"

ENGINE_REGISTER_COMPONENT(game::Preload, "Preload")

namespace game
{
std::string Preload::RefuseScene(const engine::Scene& _Scene) const
{
    // Loaded there, it would load its own scene again in every frame.
    if (_Scene.GetBuildIndex() == c_GameSceneBuildIndex)
        return "a Preload in the scene it loads (\"" + _Scene.GetName() +
               "\") would reload it in every frame; it belongs in the launch scene";
    return {};
}

void Preload::Start()
{
    // Social first, then analytics: the order the services expect at launch.
    engine::Services::Social().Initialize();
    engine::Services::Analytics().Initialize();
    engine::Time::SetTargetFrameRate(c_TargetFrameRate);
    // The splat atlas takes about a tenth of a second to make: made here, while the game loads,
    // and not at the first shot of a level, where it stalled a frame of play.
    if (engine::GLContext::IsCurrent())
        engine::Resources::GetTexture("splats");
    // The engine keeps one scene loaded at a time, so the launch scene is always the only one
    // here; the game scene replaces it at the end of this frame.
    if (engine::SceneManager::GetActiveScene())
        engine::SceneManager::LoadScene(c_GameSceneBuildIndex);
}
} // namespace game
