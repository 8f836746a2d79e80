/*
 * Maps shader names to files and compiles a file only when its name is first asked for. A request
 * makes sure the folder has been scanned, then looks the name up and hands back the kept result,
 * which may be null. Shaders built in code join the same map, already marked as tried. All state
 * is static and has no lock, so calls must not overlap across threads. The map is also emptied
 * when GLContext::onRelease fires.
 */
#include "engine/render/ShaderLibrary.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Shader.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace engine
{
std::map<std::string, ShaderLibrary::Entry>& ShaderLibrary::Entries()
{
    static std::map<std::string, Entry> s_Entries;
    // Declared after the map, so it is destroyed before it. Listening from the first call on is
    // enough, as there is nothing to clear until then.
    static const Subscription s_Release = GLContext::onRelease.Listen([] { Clear(); });
    return s_Entries;
}

void ShaderLibrary::SetFolder(std::filesystem::path _Folder)
{
    s_Folder = std::move(_Folder);
    s_Scanned = false;
}

void ShaderLibrary::Clear()
{
    Entries().clear();
    s_Scanned = false;
}

namespace
{
std::optional<std::string> ReadInclude(const std::filesystem::path& _File)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(_File, error))
        return std::nullopt;
    std::ifstream in(_File, std::ios::binary);
    std::stringstream code;
    code << in.rdbuf();
    return in.is_open() ? std::optional<std::string>(code.str()) : std::nullopt;
}
} // namespace

std::filesystem::path ShaderLibrary::Folder()
{
    return s_Folder.empty() ? AssetDatabase::GetRoot() / "shaders" : s_Folder;
}

void ShaderLibrary::Scan()
{
    if (s_Scanned)
        return;
    // Set before the folder check, so a missing folder is not looked for again until SetFolder or
    // Clear resets the flag.
    s_Scanned = true;
    const std::filesystem::path folder = Folder();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder, error))
        if (item.is_regular_file() && item.path().extension() == ".glsl")
            files.push_back(item.path());
    // Directory order is unspecified; sorting settles which of two files with the same shader name
    // is kept.
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
    {
        std::ifstream in(file);
        std::string line;
        std::string name;
        while (name.empty() && std::getline(in, line))
        {
            std::istringstream words(line);
            std::string directive;
            if (words >> directive && directive == "#shader")
            {
                // Takes the rest of the line, so a name may hold spaces; the loop below strips
                // trailing ones and the carriage return of a CRLF file.
                std::getline(words >> std::ws, name);
                while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                    name.pop_back();
            }
        }
        if (name.empty())
            continue;
        auto [it, added] = Entries().try_emplace(name, Entry{file, nullptr, false});
        if (!added)
            Log::Error("Shader name " + name + " is used by both " + it->second.file.string() + " and " +
                       file.string() + "; the first is kept");
    }
}

std::shared_ptr<Shader> ShaderLibrary::Find(const std::string& _Name)
{
    Scan();
    auto it = Entries().find(_Name);
    if (it == Entries().end())
    {
        static std::set<std::string> s_Reported;
        if (s_Reported.insert(_Name).second)
            Log::Error("Shader not found: " + _Name);
        return nullptr;
    }
    Entry& entry = it->second;
    if (!entry.tried)
    {
        // Set before the attempt, so a file that fails stays null and is neither read nor logged
        // again on later calls.
        entry.tried = true;
        std::ifstream in(entry.file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in.is_open())
            Log::Error("Shader error in " + entry.file.string() + ": cannot read the file");
        else
            entry.shader = Shader::FromSource(text.str(), entry.file.string(),
                                              [folder = Folder()](const std::string& _Include)
                                              { return ReadInclude(folder / _Include); });
        if (entry.shader && entry.shader->GetName() != _Name)
            entry.shader = nullptr;
    }
    return entry.shader;
}

void ShaderLibrary::Add(std::shared_ptr<Shader> _Shader)
{
    if (!_Shader)
        return;
    // Scanning first lets this shader replace a file's entry; a later scan would instead find the
    // name taken and log a clash.
    Scan();
    const std::string name = _Shader->GetName();
    Entries()[name] = Entry{{}, std::move(_Shader), true};
}

std::vector<std::string> ShaderLibrary::GetNames()
{
    Scan();
    std::vector<std::string> names;
    for (const auto& [name, entry] : Entries())
        names.push_back(name);
    return names;
}
} // namespace engine
