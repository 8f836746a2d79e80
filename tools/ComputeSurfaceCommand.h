#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools
{
// compute-surface FILE...: fills m_ColorableSurface of every PaintTarget written in the given
// scene or template files (the share of its paint texture that its mesh's layout covers, as
// the game measures it) and writes each file back atomically. Template instances inside a scene
// are the template file's business. A file that cannot be read, parsed or built is reported by
// name and left untouched.
class ComputeSurfaceCommand
{
public:
    // Returns the exit status: 0 when every file was handled, 1 otherwise.
    static int Run(const std::vector<std::string>& _Files);

private:
    // False with a one-line _Error naming the file and the fault.
    static bool ProcessFile(const std::filesystem::path& _File, int& _Targets, std::string& _Error);
};
} // namespace tools
