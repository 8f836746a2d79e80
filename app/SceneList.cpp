/*
 * Reads the build's scene list, checks it in full and only then hands it to SceneManager with the
 * function that loads a scene. Any failure returns before SceneManager is touched. It has to
 * succeed before a launch scene is chosen, because GameRunner takes the front of the list.
 */
#include "app/SceneList.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/SceneManager.h"

#include <set>
#include <vector>

namespace app
{
bool SceneList::Install(std::string& _Error)
{
    nlohmann::json doc;
    if (!engine::AssetDatabase::ReadJson(c_File, doc, _Error))
        return false;
    const std::string where = engine::AssetDatabase::DisplayPath(c_File);
    // The order matters: indexing by key throws on a value that is neither an object nor null.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty())
    {
        _Error = where + ": expected {\"scenes\": [\"Launch\", ...]} with at least one scene name";
        return false;
    }
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (size_t i = 0; i < doc["scenes"].size(); ++i)
    {
        const nlohmann::json& name = doc["scenes"][i];
        // The type is tested first because get throws on a value that isn't a string.
        if (!name.is_string() || name.get<std::string>().empty())
        {
            _Error = where + ": scenes[" + std::to_string(i) + "]: expected a scene name";
            return false;
        }
        // insert reports false for a name already present: in ["Launch", "Game", "Game"] the error
        // names scenes[2].
        if (!seen.insert(name.get<std::string>()).second)
        {
            _Error = where + ": scenes[" + std::to_string(i) + "]: \"" + name.get<std::string>() + "\" is listed twice";
            return false;
        }
        names.push_back(name.get<std::string>());
    }
    engine::SceneManager::SetBuildList(std::move(names));
    engine::SceneManager::SetLoader([](engine::Scene& _Scene, std::string& _LoadError) {
        return engine::ObjectBuilder::LoadScene(_Scene, _LoadError);
    });
    return true;
}
} // namespace app
