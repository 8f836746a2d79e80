#pragma once

#include <filesystem>

namespace engine
{
// The folder that holds stored preferences and analytics: the platform's user data folder, or
// the folder given with --data-dir.
class UserData
{
public:
    static const std::filesystem::path& GetFolder();
    static void SetFolder(std::filesystem::path _Folder);

    // Writes _Text to _Path through a temporary file and a rename, so a crash never leaves half a
    // file. Returns false (and logs) when it cannot.
    static bool WriteFileAtomically(const std::filesystem::path& _Path, const std::string& _Text);

private:
    static std::filesystem::path& Folder();
};
} // namespace engine
