#pragma once

#include <filesystem>
#include <string>

namespace app
{
// A PNG of what the default framebuffer holds now (call it before the buffers are swapped).
class Screenshot
{
public:
    static bool Write(const std::filesystem::path& _Path, int _Width, int _Height, std::string& _Error);
};
} // namespace app
