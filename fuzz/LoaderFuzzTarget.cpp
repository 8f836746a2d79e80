// A libFuzzer target over the asset loader. An input is one asset file replaced: its first line is
// the file's path under the asset folder ("templates/Bullet.json"), the rest its new text. The
// file is written into a private copy of assets/ and loaded the way the game loads it, without
// creation steps, so no window or GL context is needed: a scene is built and checked, a template
// checked, a data asset read. Any crash, hang or sanitizer report is a fault of the loader.
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct AssetFile
{
    std::string path; // relative to the asset folder
    std::string text; // as shipped
};

fs::path s_Root;
std::vector<AssetFile> s_Files;

void Write(const fs::path& _Path, const std::string& _Text)
{
    std::ofstream out(_Path, std::ios::binary | std::ios::trunc);
    out << _Text;
}

void RemoveCopy() { fs::remove_all(s_Root); }

void Setup()
{
    engine::Log::SetQuiet(true);
    const fs::path source = fs::path(PA_SOURCE_DIR) / "assets";
    s_Root = fs::temp_directory_path() / ("pa-fuzz-assets-" + std::to_string(::getpid()));
    fs::remove_all(s_Root);
    fs::copy(source, s_Root, fs::copy_options::recursive);
    std::atexit(RemoveCopy);
    for (const auto& entry : fs::recursive_directory_iterator(s_Root))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        s_Files.push_back({fs::relative(entry.path(), s_Root).generic_string(), text.str()});
    }
    engine::AssetDatabase::SetRoot(s_Root);
}

// Loads _File as the game would meet it.
void Load(const std::string& _File)
{
    std::string error;
    if (_File.rfind("scenes/", 0) == 0)
    {
        nlohmann::json doc;
        if (engine::AssetDatabase::ReadJson(_File, doc, error))
            engine::ObjectBuilder::CheckScene(doc, engine::AssetDatabase::DisplayPath(_File), error);
    }
    else if (_File.rfind("templates/", 0) == 0)
    {
        engine::LoadContext ctx("(fuzz)", nullptr);
        engine::AssetDatabase::GetTemplate(_File, ctx);
    }
    else if (_File.rfind("data/", 0) == 0)
    {
        engine::LoadContext ctx("(fuzz)", nullptr);
        engine::AssetDatabase::GetDataAsset(_File, ctx);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*_Argc*/, char*** /*_Argv*/)
{
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _Data, size_t _Size)
{
    if (s_Files.empty())
        Setup();
    const std::string input(reinterpret_cast<const char*>(_Data), _Size);
    const size_t newline = input.find('\n');
    const std::string name = input.substr(0, newline);
    const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    // A first line that names no file still picks one, so mutations of it keep testing.
    size_t index = std::hash<std::string>{}(name) % s_Files.size();
    for (size_t i = 0; i < s_Files.size(); ++i)
        if (s_Files[i].path == name)
            index = i;
    const AssetFile& file = s_Files[index];

    Write(s_Root / file.path, text);
    // Nothing cached may stand in for the file being tried.
    engine::AssetDatabase::Clear();
    Load(file.path);
    Write(s_Root / file.path, file.text);
    engine::AssetDatabase::Clear();
    return 0;
}
