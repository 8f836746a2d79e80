/*
 * Turns relative paths into parsed and checked assets that their users share. A request looks in
 * the cache first; on a miss the file is read under the root and parsed, then validated as a
 * template or built into a data asset through its registered type. A result enters the cache only
 * after it has passed, so a failed load is tried again at the next request. The root and both
 * caches are static state, common to every caller.
 */
#include "engine/assets/AssetDatabase.h"

#include "engine/assets/JsonReader.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/assets/TypeRegistry.h"

#include <fstream>
#include <sstream>

namespace engine
{
namespace
{
std::filesystem::path s_Root;

// Guards against a template that contains itself, directly or not.
std::map<std::string, bool>& InProgress()
{
    static std::map<std::string, bool> s_InProgress;
    return s_InProgress;
}
} // namespace

void AssetDatabase::SetRoot(std::filesystem::path _Root)
{
    s_Root = std::move(_Root);
    // Cache keys are relative paths, so entries of the old root would otherwise be returned for
    // files of the new one.
    Clear();
}

const std::filesystem::path& AssetDatabase::GetRoot()
{
    // Falls back to the source tree's assets on first use, and also after an empty path was set.
    if (s_Root.empty())
        s_Root = std::filesystem::path(PA_SOURCE_DIR) / "assets";
    return s_Root;
}

std::string AssetDatabase::DisplayPath(const std::string& _RelativePath) { return (GetRoot() / _RelativePath).string(); }

std::map<std::string, TemplateRef>& AssetDatabase::Templates()
{
    static std::map<std::string, TemplateRef> s_Templates;
    return s_Templates;
}

std::map<std::string, std::shared_ptr<DataAsset>>& AssetDatabase::DataAssets()
{
    static std::map<std::string, std::shared_ptr<DataAsset>> s_DataAssets;
    return s_DataAssets;
}

void AssetDatabase::Clear()
{
    // Drops only the cache's own references; templates and data assets still held by fields stay
    // alive.
    Templates().clear();
    DataAssets().clear();
}

bool AssetDatabase::ReadJson(const std::string& _RelativePath, nlohmann::json& _Out, std::string& _Error)
{
    const std::filesystem::path path = GetRoot() / _RelativePath;
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        _Error = path.string() + ": cannot open the file";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return JsonReader::Parse(buffer.str(), path.string(), _Out, _Error);
}

TemplateRef AssetDatabase::GetTemplate(const std::string& _RelativePath, LoadContext& _Ctx)
{
    if (const auto it = Templates().find(_RelativePath); it != Templates().end())
        return it->second;
    nlohmann::json doc;
    std::string error;
    if (!ReadJson(_RelativePath, doc, error))
    {
        _Ctx.Fail("missing or unreadable template \"" + _RelativePath + "\" (" + error + ")");
        return nullptr;
    }
    auto templ = std::make_shared<const Template>(_RelativePath, std::move(doc));
    // A template that names itself (fragments that scatter fragments) is fine: it is checked once.
    if (InProgress()[_RelativePath])
        return templ;
    // Validation can come back here for the same path. That nested call finds the mark set and
    // returns its own freshly parsed copy without validating or caching it, which ends the
    // recursion; this outer call does both.
    InProgress()[_RelativePath] = true;
    const bool valid = ObjectBuilder::Validate(*templ, error);
    InProgress().erase(_RelativePath);
    if (!valid)
    {
        _Ctx.Fail("bad template \"" + _RelativePath + "\": " + error);
        return nullptr;
    }
    Templates()[_RelativePath] = templ;
    return templ;
}

std::shared_ptr<DataAsset> AssetDatabase::GetDataAsset(const std::string& _RelativePath, LoadContext& _Ctx)
{
    if (const auto it = DataAssets().find(_RelativePath); it != DataAssets().end())
        return it->second;
    nlohmann::json doc;
    std::string error;
    if (!ReadJson(_RelativePath, doc, error))
    {
        _Ctx.Fail("missing or unreadable data asset \"" + _RelativePath + "\" (" + error + ")");
        return nullptr;
    }
    // The file gets its own context, so its errors name this file; the caller's context then
    // receives them wrapped with the asset's path.
    LoadContext ctx(DisplayPath(_RelativePath), nullptr);
    const TypeInfo* type = nullptr;
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string())
        ctx.Fail("a data asset is an object with a \"type\" string");
    else if (type = TypeRegistry::Find(doc["type"].get<std::string>()); !type || type->isComponent)
    {
        ctx.Push("type");
        ctx.Fail("unknown data asset type \"" + doc["type"].get<std::string>() + "\"");
    }
    std::shared_ptr<DataAsset> asset;
    if (!ctx.HasFailed())
    {
        // With no failure recorded, type is known to be non-null here. The static cast relies on
        // registered types that are not components being data assets.
        asset = std::shared_ptr<DataAsset>(static_cast<DataAsset*>(type->create().release()));
        asset->m_Path = _RelativePath;
        ObjectBuilder::ReadFields(doc, *type, *asset, ctx, {"type"});
        // Reference fields only queue their lookup while being read, so the queue runs after the
        // fields are filled and before the failure test, which counts its errors too.
        ctx.RunDeferred();
    }
    if (ctx.HasFailed())
    {
        _Ctx.Fail("bad data asset \"" + _RelativePath + "\": " + ctx.GetError());
        return nullptr;
    }
    DataAssets()[_RelativePath] = asset;
    return asset;
}
} // namespace engine
