/*
 * Holds the preferences as one JSON object in memory, loaded from disk by the first access. The
 * accessors call EnsureLoaded first; SetInt, and DeleteKey when it removed something, then write
 * the whole object through Save. In-memory mode skips both the reading and the writing. Reload
 * drops the values held and loads again.
 */
#include "engine/core/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/UserData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <signal.h>
#include <sstream>

namespace engine
{
namespace
{
// Every key of the file as it was read, so keys of other versions are written back unchanged.
nlohmann::json& Values()
{
    static nlohmann::json s_Values = nlohmann::json::object();
    return s_Values;
}

constexpr double c_IntMin = static_cast<double>(std::numeric_limits<int>::min());
constexpr double c_IntMax = static_cast<double>(std::numeric_limits<int>::max());

// "prefs.json.tmp<pid>" of a save whose process is gone.
void RemoveStrayTemporaries(const std::filesystem::path& _File)
{
    std::error_code ec;
    const std::string prefix = _File.filename().string() + ".tmp";
    // With ec, a folder that cannot be opened gives an end iterator instead of an exception, and
    // the loop is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(_File.parent_path(), ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const std::string pid = name.substr(prefix.size());
        // At most nine digits keep the number within a 32-bit pid_t. "prefs.json.tmp12ab" is
        // skipped.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9)
            continue;
        // A save of another running game is left alone.
        if (::kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno != ESRCH)
            continue;
        // Reached only on ESRCH, when no process has that id. EPERM would mean that one exists
        // under another user.
        std::filesystem::remove(entry.path(), ec);
    }
}
} // namespace

std::filesystem::path Prefs::FilePath() { return UserData::GetFolder() / "prefs.json"; }

void Prefs::SetInMemory(bool _InMemory)
{
    // The flag must change before Reload, because EnsureLoaded reads it. Switching either way
    // discards the values held.
    s_InMemory = _InMemory;
    Reload();
}

void Prefs::Reload()
{
    s_Loaded = false;
    EnsureLoaded();
}

void Prefs::EnsureLoaded()
{
    if (s_Loaded)
        return;
    // Set before the file is read, so a failed read is not tried again on every access.
    s_Loaded = true;
    s_SaveFailed = false;
    Values() = nlohmann::json::object();
    if (s_InMemory)
        return;

    const std::filesystem::path path = FilePath();
    RemoveStrayTemporaries(path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return;

    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: broken text, also an empty file, gives a discarded
    // value, which is no object.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_object())
    {
        Values() = std::move(doc);
        return;
    }
    const std::string why = doc.is_discarded() ? "not JSON" : "not a JSON object";
    std::filesystem::path aside = path;
    aside += ".corrupt";
    // Moving the file keeps its content from being overwritten by the next save.
    std::filesystem::rename(path, aside, ec);
    if (ec)
        Log::Warning("Stored preferences " + path.string() + " are unreadable (" + why + ") and could not be kept as " +
                     aside.string() + " (" + ec.message() + "); using defaults, the next save replaces the file");
    else
        Log::Warning("Stored preferences " + path.string() + " are unreadable (" + why + "); kept as " +
                     aside.string() + ", using defaults");
}

void Prefs::Save()
{
    if (s_InMemory)
        return;
    s_SaveFailed = !UserData::WriteFileAtomically(FilePath(), Values().dump(2) + "\n");
}

int Prefs::GetInt(const std::string& _Key, int _Default)
{
    EnsureLoaded();
    const auto it = Values().find(_Key);
    // JSON true and "3" are not numbers, so they read as the default.
    if (it == Values().end() || !it->is_number())
        return _Default;
    // Tested before is_number_integer, which is also true for unsigned values:
    // 18446744073709551615 read as int64_t would become -1. Here 3000000000 gives 2147483647.
    if (it->is_number_unsigned())
        return it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                   ? std::numeric_limits<int>::max()
                   : static_cast<int>(it->get<uint64_t>());
    if (it->is_number_integer())
    {
        const int64_t value = it->get<int64_t>();
        return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    // 3.0 is 3; 3.5 is no integer.
    const double value = it->get<double>();
    if (!std::isfinite(value) || value != std::floor(value))
        return _Default;
    // Clamping comes before the cast, since converting an out-of-range double to int is undefined.
    // 1e10 gives 2147483647.
    return static_cast<int>(std::clamp(value, c_IntMin, c_IntMax));
}

void Prefs::SetInt(const std::string& _Key, int _Value)
{
    EnsureLoaded();
    // Adds a missing key, and replaces a value of any other type.
    Values()[_Key] = _Value;
    Save();
}

bool Prefs::HasKey(const std::string& _Key)
{
    EnsureLoaded();
    return Values().contains(_Key);
}

void Prefs::DeleteKey(const std::string& _Key)
{
    EnsureLoaded();
    // Deleting a missing key writes nothing.
    if (Values().erase(_Key) != 0)
        Save();
}
} // namespace engine
