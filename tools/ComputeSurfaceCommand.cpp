/*
 * Measures the PaintTargets written in each file and stores the results in the file's own JSON.
 * ProcessFile parses the text into a document that keeps key order, builds a temporary scene from
 * a copy, lets Pair match file entries with built components, and sets each result through the
 * pointers collected. Writing comes last, so a fault in reading, building or pairing leaves the
 * file as it was. Run repeats this for each file and carries on after a fault.
 */
#include "tools/ComputeSurfaceCommand.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonReader.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/UserData.h"
#include "game/painting/PaintTarget.h"
#include "tools/JsonLayout.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace tools
{
namespace
{
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Pairs = std::vector<std::pair<Json*, Velvik::PaintTarget*>>;

// Walks a description and the object built from it side by side, pairing each PaintTarget entry
// of the file with its component. Template instances are skipped: their targets live in the
// template's own file.
bool Pair(Json& _Node, engine::GameObject& _Object, Pairs& _Pairs, std::string& _Error)
{
    if (!_Node.is_object() || _Node.contains("template"))
        return true;
    const std::vector<Velvik::PaintTarget*> targets = _Object.GetComponents<Velvik::PaintTarget>();
    // Entries and components are matched by order: the second PaintTarget entry of this object
    // takes targets[1].
    size_t next = 0;
    if (_Node.contains("components") && _Node["components"].is_array())
        for (Json& component : _Node["components"])
            if (component.is_object() && component.value("type", "") == "PaintTarget")
            {
                // Stops before an index past the end when the object has fewer components than the
                // file has entries.
                if (next >= targets.size())
                {
                    _Error = "object \"" + _Object.GetName() + "\" was built without its PaintTarget";
                    return false;
                }
                _Pairs.emplace_back(&component, targets[next++]);
            }
    if (!_Node.contains("children") || !_Node["children"].is_array())
        return true;
    Json& children = _Node["children"];
    const engine::Transform& transform = _Object.GetTransform();
    // Only too few children is a fault. Extra ones are accepted and ignored, since the loop below
    // goes by the file's count and matches by index.
    if (children.size() > transform.GetChildCount())
    {
        _Error = "object \"" + _Object.GetName() + "\" was built with fewer children than the file has";
        return false;
    }
    for (size_t i = 0; i < children.size(); ++i)
        if (!Pair(children[i], transform.GetChild(i)->GetGameObject(), _Pairs, _Error))
            return false;
    return true;
}
} // namespace

bool ComputeSurfaceCommand::ProcessFile(const std::filesystem::path& _File, int& _Targets, std::string& _Error)
{
    const std::string name = _File.string();
    std::ifstream in(_File, std::ios::binary);
    std::stringstream text;
    if (!in || !(text << in.rdbuf()))
    {
        _Error = name + ": cannot read the file";
        return false;
    }
    // The game's reader, with its limits and its error lines.
    Json doc;
    if (!engine::JsonReader::Parse(text.str(), name, doc, _Error))
        return false;
    if (!doc.is_object())
    {
        _Error = name + ": expected a scene {\"objects\": [...]} or a template object";
        return false;
    }

    // A scene file, or a template file: one object.
    const bool isScene = doc.contains("objects");
    if (isScene && !doc["objects"].is_array())
    {
        _Error = name + ": \"objects\" must be an array";
        return false;
    }
    // Goes through text because the builder's description is a plain json while doc is an
    // ordered_json, which stays behind for writing back. A template is wrapped as the only entry
    // of "objects", so both kinds of file load the same way.
    const nlohmann::json description =
        nlohmann::json::parse(isScene ? doc.dump() : Json{{"objects", Json::array({doc})}}.dump());
    if (!isScene)
    {
        // Checked as the template it is, so errors name places in it and an instance of itself is
        // known by the template's own path under the asset folder.
        const fs::path root = fs::weakly_canonical(engine::AssetDatabase::GetRoot());
        const fs::path file = fs::weakly_canonical(fs::absolute(_File));
        const fs::path relative = file.lexically_relative(root);
        // With the root /a/assets, the file /a/assets/templates/P.json gives templates/P.json and
        // is inside; /a/x.json gives ../x.json, is outside, and goes by its full path.
        const bool inside = !relative.empty() && *relative.begin() != "..";
        const engine::Template templ(inside ? relative.generic_string() : file.string(), description["objects"][0]);
        std::string error;
        if (!engine::ObjectBuilder::Validate(templ, error))
        {
            _Error = error;
            return false;
        }
    }

    // Must outlive pairs, which holds raw pointers to components of this scene and to nodes of
    // doc.
    engine::Scene scene("compute-surface", -1);
    std::string error;
    if (!engine::ObjectBuilder::LoadScene(scene, description, name, error))
    {
        // Run prints this text, so a failure without a message gets a general one.
        _Error = error.empty() ? name + ": cannot be built" : error;
        return false;
    }
    std::vector<engine::GameObject*> roots = scene.GetRootObjects();
    Pairs pairs;
    // A template file counts as one object, doc itself, matching the wrapping above.
    const size_t count = isScene ? doc["objects"].size() : 1;
    if (roots.size() < count)
    {
        _Error = name + ": fewer objects were built than the file has";
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        Json& node = isScene ? doc["objects"][i] : doc;
        if (!Pair(node, *roots[i], pairs, error))
        {
            _Error = name + ": " + error;
            return false;
        }
    }

    // Setting a key may move the values inside a component entry but not the entry itself, so the
    // other pointers in pairs stay valid.
    for (auto& [component, target] : pairs)
    {
        target->ComputeSurface();
        (*component)["m_ColorableSurface"] = target->m_ColorableSurface;
    }
    _Targets = static_cast<int>(pairs.size());
    // Without targets the file is not written at all, so its layout stays as it is; this still
    // counts as success, with 0 objects.
    if (pairs.empty())
        return true;
    if (!engine::UserData::WriteFileAtomically(_File, JsonLayout::Format(doc)))
    {
        _Error = name + ": cannot write the file back";
        return false;
    }
    return true;
}

int ComputeSurfaceCommand::Run(const std::vector<std::string>& _Files)
{
    // Once set to 1 it stays, even if later files succeed.
    int status = 0;
    for (const std::string& file : _Files)
    {
        int targets = 0;
        std::string error;
        if (!ProcessFile(file, targets, error))
        {
            std::fprintf(stderr, "compute-surface: %s (left untouched)\n", error.c_str());
            status = 1;
            continue;
        }
        // Results go to stdout and faults to stderr, so the two can be separated.
        std::printf("%s: %d paintable object%s\n", file.c_str(), targets, targets == 1 ? "" : "s");
    }
    return status;
}
} // namespace tools
