#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/Template.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine
{
// Files under the asset folder: JSON reading with clear syntax errors, and the caches of
// templates and data assets.
class AssetDatabase
{
public:
    static void SetRoot(std::filesystem::path _Root);
    static const std::filesystem::path& GetRoot();
    // The file's path as error lines name it.
    static std::string DisplayPath(const std::string& _RelativePath);

    // Reads and parses; on failure _Error is one line naming the file, the line and column.
    static bool ReadJson(const std::string& _RelativePath, nlohmann::json& _Out, std::string& _Error);

    // Loaded and checked once; null after _Ctx.Fail when missing or bad.
    static TemplateRef GetTemplate(const std::string& _RelativePath, LoadContext& _Ctx);
    static std::shared_ptr<DataAsset> GetDataAsset(const std::string& _RelativePath, LoadContext& _Ctx);

    // Forgets every cached template and data asset.
    static void Clear();

private:
    static std::map<std::string, TemplateRef>& Templates();
    static std::map<std::string, std::shared_ptr<DataAsset>>& DataAssets();
};
} // namespace engine
