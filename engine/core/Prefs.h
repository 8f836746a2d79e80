#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace engine
{
// Stored preferences: integers by text key, kept in "prefs.json" in the user data folder.
// Every change is written at once, atomically. A file that cannot be read as preferences is
// moved aside as "prefs.json.corrupt" with a warning, and the defaults are used.
class Prefs
{
public:
    static int GetInt(const std::string& _Key, int _Default = 0);
    static void SetInt(const std::string& _Key, int _Value);
    static bool HasKey(const std::string& _Key);
    static void DeleteKey(const std::string& _Key);

    // Reads the file of the current user data folder again (after the folder changes).
    static void Reload();
    static std::filesystem::path FilePath();

private:
    static std::map<std::string, int>& Values();
    static void EnsureLoaded();
    static void Save();

    static inline bool s_Loaded = false;
};
} // namespace engine
