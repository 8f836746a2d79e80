/*
 * Turns layer names into bit positions 0 to 31 and back through one table built on first use.
 * Indices without a name hold an empty string. GetMask resolves its names through NameToLayer, a
 * linear search that returns the lowest matching index.
 */
#include "engine/core/Layers.h"

namespace engine
{
std::array<std::string, Layers::c_Count>& Layers::Names()
{
    static std::array<std::string, c_Count> s_Names = [] {
        std::array<std::string, c_Count> names;
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[3] = "Nothing";
        names[4] = "Water";
        names[5] = "UI";
        names[8] = "Paintable";
        names[9] = "Projectile";
        names[10] = "Bonus";
        names[11] = "Player";
        names[12] = "Enemy";
        return names;
    }();
    return s_Names;
}

int Layers::NameToLayer(const std::string& _Name)
{
    // Unnamed slots are empty strings, so without this test an empty name would match index 6.
    if (_Name.empty())
        return -1;
    const auto& names = Names();
    for (int i = 0; i < c_Count; ++i)
        if (names[i] == _Name)
            return i;
    return -1;
}

const std::string& Layers::LayerToName(int _Layer)
{
    static const std::string s_Empty;
    if (_Layer < 0 || _Layer >= c_Count)
        return s_Empty;
    return Names()[_Layer];
}

uint32_t Layers::GetMask(std::initializer_list<const char*> _Names)
{
    uint32_t mask = 0;
    for (const char* name : _Names)
    {
        const int layer = NameToLayer(name);
        // An unknown name adds no bit. "Water" and "UI" give 1 << 4 | 1 << 5, which is 48.
        if (layer >= 0)
            mask |= 1u << layer;
    }
    return mask;
}

uint32_t Layers::DefaultQueryMask() { return ~(1u << c_IgnoreRaycast); }
} // namespace engine
