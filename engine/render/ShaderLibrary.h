#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Shader;

// Shaders by name. The folder (assets/shaders/ under the asset root unless set) is scanned once
// for *.glsl files, reading only their "#shader NAME" line; a file is compiled when its name is
// first asked for and kept for the run, its #include lines read from the same folder (a file
// without a #shader line is only ever included). Unknown names and broken files are logged once.
class ShaderLibrary
{
public:
    static std::shared_ptr<Shader> Find(const std::string& _Name);
    // Makes a shader built in code findable by its name (replaces one of the same name).
    static void Add(std::shared_ptr<Shader> _Shader);
    static void SetFolder(std::filesystem::path _Folder);
    // Names found in the folder and added, sorted.
    static std::vector<std::string> GetNames();
    // Forgets every shader and the scan (materials keep the shaders they hold).
    static void Clear();

private:
    struct Entry
    {
        std::filesystem::path file;
        std::shared_ptr<Shader> shader;
        bool tried = false;
    };
    static std::filesystem::path Folder();
    static void Scan();
    static std::map<std::string, Entry>& Entries();

    static inline std::filesystem::path s_Folder;
    static inline bool s_Scanned = false;
};
} // namespace engine
