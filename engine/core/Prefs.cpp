#include "engine/core/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/UserData.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine
{
std::map<std::string, int>& Prefs::Values()
{
    static std::map<std::string, int> s_Values;
    return s_Values;
}

std::filesystem::path Prefs::FilePath() { return UserData::GetFolder() / "prefs.json"; }

void Prefs::Reload()
{
    s_Loaded = false;
    EnsureLoaded();
}

void Prefs::EnsureLoaded()
{
    if (s_Loaded)
        return;
    s_Loaded = true;
    Values().clear();

    const std::filesystem::path path = FilePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return;

    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);

    std::map<std::string, int> values;
    bool valid = doc.is_object();
    if (valid)
    {
        for (const auto& [key, value] : doc.items())
        {
            if (!value.is_number_integer())
            {
                valid = false;
                break;
            }
            values[key] = value.get<int>();
        }
    }
    if (!valid)
    {
        std::filesystem::path aside = path;
        aside += ".corrupt";
        std::filesystem::rename(path, aside, ec);
        Log::Warning("Stored preferences " + path.string() + " are unreadable; kept as " + aside.string() +
                     ", using defaults");
        return;
    }
    Values() = std::move(values);
}

void Prefs::Save()
{
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : Values())
        doc[key] = value;
    UserData::WriteFileAtomically(FilePath(), doc.dump(2) + "\n");
}

int Prefs::GetInt(const std::string& _Key, int _Default)
{
    EnsureLoaded();
    const auto it = Values().find(_Key);
    return it == Values().end() ? _Default : it->second;
}

void Prefs::SetInt(const std::string& _Key, int _Value)
{
    EnsureLoaded();
    Values()[_Key] = _Value;
    Save();
}

bool Prefs::HasKey(const std::string& _Key)
{
    EnsureLoaded();
    return Values().count(_Key) != 0;
}

void Prefs::DeleteKey(const std::string& _Key)
{
    EnsureLoaded();
    if (Values().erase(_Key) != 0)
        Save();
}
} // namespace engine
