#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine
{
// The 32 named layers of scene objects and the masks built from them.
class Layers
{
public:
    static constexpr int c_Count = 32;
    static constexpr int c_Default = 0;
    static constexpr int c_IgnoreRaycast = 2;
    static constexpr int c_Nothing = 3;
    static constexpr int c_UI = 5;

    // -1 when no layer has that name.
    static int NameToLayer(const std::string& _Name);
    static const std::string& LayerToName(int _Layer);
    static uint32_t GetMask(std::initializer_list<const char*> _Names);
    // Everything but "Ignore Raycast": what queries hit unless told otherwise.
    static uint32_t DefaultQueryMask();

private:
    static std::array<std::string, c_Count>& Names();
};
} // namespace engine
