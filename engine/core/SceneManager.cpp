/*
 * Holds at most one scene and swaps it by name. LoadScene only stores a name in s_Pending;
 * ApplyPendingLoad takes it later and runs LoadSceneNow, which unloads the old scene, puts an
 * empty one in its place, has the loader fill it and raises OnSceneLoaded. A load succeeds only if
 * a loader is set and the build list holds the name.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"

#include <optional>

namespace engine
{
namespace
{
SceneManager::Loader s_Loader;
std::vector<std::string> s_BuildList;
std::optional<std::string> s_Pending;
} // namespace

std::string& SceneManager::Error()
{
    static std::string s_Error;
    return s_Error;
}

std::unique_ptr<Scene>& SceneManager::Active()
{
    static std::unique_ptr<Scene> s_Active;
    return s_Active;
}

Event<Scene&>& SceneManager::OnSceneLoaded()
{
    static Event<Scene&> s_Event;
    return s_Event;
}

void SceneManager::SetLoader(Loader _Loader) { s_Loader = std::move(_Loader); }
void SceneManager::SetBuildList(std::vector<std::string> _SceneNames) { s_BuildList = std::move(_SceneNames); }
const std::vector<std::string>& SceneManager::GetBuildList() { return s_BuildList; }

int SceneManager::GetBuildIndex(const std::string& _Name)
{
    for (size_t i = 0; i < s_BuildList.size(); ++i)
        if (s_BuildList[i] == _Name)
            return static_cast<int>(i);
    return -1;
}

Scene* SceneManager::GetActiveScene() { return Active().get(); }

// The name is not checked until the load is applied. A second request before then replaces the
// first.
void SceneManager::LoadScene(const std::string& _Name) { s_Pending = _Name; }

void SceneManager::LoadScene(int _BuildIndex)
{
    if (_BuildIndex < 0 || _BuildIndex >= static_cast<int>(s_BuildList.size()))
    {
        Log::Error("No scene at build index " + std::to_string(_BuildIndex));
        return;
    }
    s_Pending = s_BuildList[_BuildIndex];
}

bool SceneManager::HasPendingLoad() { return s_Pending.has_value(); }

void SceneManager::Unload()
{
    if (Active())
    {
        Active()->DestroyAll();
        Active().reset();
    }
}

bool SceneManager::LoadSceneNow(const std::string& _Name)
{
    // The old scene goes before the name is checked, so a failed load does not bring it back.
    Unload();
    Error().clear();
    const int index = GetBuildIndex(_Name);
    Active() = std::make_unique<Scene>(_Name, index);
    if (index < 0)
    {
        Error() = "No scene named \"" + _Name + "\" in the scene list";
        return false;
    }
    if (!s_Loader)
    {
        Error() = "No scene loader is set";
        return false;
    }
    std::string error;
    if (!s_Loader(*Active(), error))
    {
        Error() = error.empty() ? "Cannot load scene " + _Name : error;
        return false;
    }
    OnSceneLoaded().Raise(*Active());
    return true;
}

void SceneManager::ApplyPendingLoad()
{
    if (!s_Pending)
        return;
    const std::string name = *s_Pending;
    // Cleared before loading, so a LoadScene called by the loader or an OnSceneLoaded handler
    // stays pending until the next call instead of being wiped.
    s_Pending.reset();
    LoadSceneNow(name);
}
} // namespace engine
