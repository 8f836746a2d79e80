#include "TempFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine_test
{
TempFolder::TempFolder(const std::string& _Prefix)
{
    std::string name = _Prefix + "-XXXXXX";
    // A test's name may carry a parameter's '/'.
    for (char& c : name)
        if (c == '/')
            c = '_';
    const std::string pattern = (std::filesystem::temp_directory_path() / name).string();
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (!::mkdtemp(path.data()))
    {
        // Going on would write the test's files wherever the path leads.
        std::fprintf(stderr, "cannot make a folder %s: %s\n", pattern.c_str(), std::strerror(errno));
        std::abort();
    }
    m_Path = path.data();
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    if (!m_Path.empty())
        std::filesystem::remove_all(m_Path, ec);
}
} // namespace engine_test
