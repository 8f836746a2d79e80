/*
 * Settles on one process-wide folder path and replaces files whole. GetFolder fills the path held
 * in Folder only while it is empty, so a path set beforehand wins and the platform is not asked.
 * WriteFileAtomically takes a complete path and does not consult that folder.
 */
#include "engine/core/UserData.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <fstream>
#include <system_error>
#include <unistd.h>

namespace engine
{
std::filesystem::path& UserData::Folder()
{
    static std::filesystem::path s_Folder;
    return s_Folder;
}

const std::filesystem::path& UserData::GetFolder()
{
    std::filesystem::path& folder = Folder();
    if (folder.empty())
    {
        if (char* pref = SDL_GetPrefPath("paint-arena", "paint-arena"))
        {
            folder = pref;
            SDL_free(pref);
        }
        else
        {
            folder = std::filesystem::current_path() / "user-data";
        }
    }
    return folder;
}

void UserData::SetFolder(std::filesystem::path _Folder) { Folder() = std::move(_Folder); }

bool UserData::WriteFileAtomically(const std::filesystem::path& _Path, const std::string& _Text)
{
    std::error_code ec;
    if (_Path.has_parent_path())
        std::filesystem::create_directories(_Path.parent_path(), ec);
    // The temporary file sits beside the target because a rename cannot cross file systems. A
    // folder that could not be created shows up as a failed open below.
    std::filesystem::path temp = _Path;
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << _Text;
        out.flush();
        if (!out)
        {
            Log::Error("Cannot write " + temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, _Path, ec);
    if (ec)
    {
        Log::Error("Cannot replace " + _Path.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
} // namespace engine
