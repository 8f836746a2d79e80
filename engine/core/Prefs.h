#pragma once

#include <filesystem>
#include <string>

namespace engine
{
// Stored preferences: integers by text key, kept in "prefs.json" in the user data folder.
// Every change is written at once, atomically, with every key of the file, also those this
// version does not know. A file that is not a JSON object is moved aside as "prefs.json.corrupt"
// with a warning, and the defaults are used.
class Prefs
{
public:
    // An integer value, also one written as 3.0; values beyond an int read as the nearest int.
    // _Default when the key is missing or holds anything else.
    static int GetInt(const std::string& _Key, int _Default = 0);
    static void SetInt(const std::string& _Key, int _Value);
    static bool HasKey(const std::string& _Key);
    static void DeleteKey(const std::string& _Key);

    // False when the last write of the file failed; the next change writes everything again.
    static bool LastSaveFailed() { return s_SaveFailed; }

    // Reads the file of the current user data folder again (after the folder changes), first
    // removing temporary files that a killed save left behind.
    static void Reload();
    static std::filesystem::path FilePath();
    // Keeps preferences in memory only, never reading or writing the file: tools that must not
    // depend on a user's stored state.
    static void SetInMemory(bool _InMemory);

private:
    static void EnsureLoaded();
    static void Save();

    static inline bool s_Loaded = false;
    static inline bool s_SaveFailed = false;
    static inline bool s_InMemory = false;
};
} // namespace engine
