#pragma once

#include <filesystem>
#include <string>

namespace engine_test
{
// A new empty folder under the system's temporary folder, named after _Prefix and made unique
// by the system (mkdtemp), so that test runs at the same moment on one machine never share one;
// removed with everything in it when this dies.
class TempFolder
{
public:
    explicit TempFolder(const std::string& _Prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};
} // namespace engine_test
