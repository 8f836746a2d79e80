#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
// The scene list and the one loaded scene. A load asked for during a frame happens at the end of
// that frame: every object of the old scene is destroyed, then the new one is built.
class SceneManager
{
public:
    // Fills a new, empty scene from its file; returns false with a one-line error.
    using Loader = std::function<bool(Scene& _Scene, std::string& _Error)>;

    static void SetLoader(Loader _Loader);
    static void SetBuildList(std::vector<std::string> _SceneNames);
    static const std::vector<std::string>& GetBuildList();
    static int GetBuildIndex(const std::string& _Name);

    static Scene* GetActiveScene();

    static void LoadScene(const std::string& _Name);
    static void LoadScene(int _BuildIndex);
    static bool HasPendingLoad();
    // Loads at once (start-up, tests). False when the scene is unknown or its file is bad.
    static bool LoadSceneNow(const std::string& _Name);
    // End-of-frame step.
    static void ApplyPendingLoad();
    // Destroys the loaded scene.
    static void Unload();

    // The error of the last failed load; a failed load leaves an empty scene.
    static bool HasFailed() { return !Error().empty(); }
    static const std::string& GetError() { return Error(); }

    static Event<Scene&>& OnSceneLoaded();

private:
    static std::string& Error();
    static std::unique_ptr<Scene>& Active();
};
} // namespace engine
