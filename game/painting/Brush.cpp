/*
 * Picks the channel mask and atlas cell for a splat, and loads a brush from JSON. Loading refuses
 * unknown keys, reads the known ones over the brush's present values, then checks the grid and
 * index. The two getters still handle out-of-range values, since the public fields can be changed
 * at any time.
 */
#include "game/painting/Brush.h"

#include "engine/core/Random.h"
#include "engine/render/RenderFieldTraits.h"

#include <algorithm>

namespace Velvik
{
glm::vec4 Brush::getMask() const
{
    switch (splatChannel)
    {
    case 0:
        return {1.0f, 0.0f, 0.0f, 0.0f};
    case 1:
        return {0.0f, 1.0f, 0.0f, 0.0f};
    case 2:
        return {0.0f, 0.0f, 1.0f, 0.0f};
    case 3:
        return {0.0f, 0.0f, 0.0f, 1.0f};
    // Reachable from files too, since loading does not limit splatChannel.
    default:
        return glm::vec4(0.0f);
    }
}

glm::vec4 Brush::getTile()
{
    // A grid set to zero cells by code would divide by zero: it counts as one cell.
    const int columns = std::max(splatsX, 1);
    const int rows = std::max(splatsY, 1);
    // In a 4 by 2 grid, cell 5 is column 1, row 1, giving (0.25, 0.5, 0.25, 0.5).
    const int count = columns * rows;
    int cell = splatIndex;
    if (splatIndex >= count)
    {
        // Written back to the brush, which is why this method is not const. The random draw below
        // leaves splatIndex at -1, so the next call draws again.
        splatIndex = 0;
        cell = 0;
    }
    else if (splatIndex == -1)
        cell = engine::Random::Range(0, count);
    else if (splatIndex < -1)
        cell = 0;
    const float x = static_cast<float>(columns);
    const float y = static_cast<float>(rows);
    return {1.0f / x, 1.0f / y, static_cast<float>(cell % columns) / x, static_cast<float>(cell / columns) / y};
}
} // namespace Velvik

namespace engine
{
namespace
{
template <class T> bool ReadKey(const nlohmann::json& _J, const char* _Key, T& _Value, LoadContext& _Ctx)
{
    // An absent key counts as success and leaves the value untouched.
    if (!_J.contains(_Key))
        return true;
    _Ctx.Push(_Key);
    const bool ok = FieldTraits<T>::Read(_J[_Key], _Value, _Ctx);
    _Ctx.Pop();
    return ok;
}
} // namespace

bool FieldTraits<Velvik::Brush>::Read(const nlohmann::json& _J, Velvik::Brush& _V, LoadContext& _Ctx)
{
    if (!_J.is_object())
        return _Ctx.Fail("expected a brush object, found " + LoadContext::Describe(_J));
    // Must match the ReadKey calls below: a key missing here is refused as unknown, and one listed
    // only here is accepted but ignored.
    static const char* const c_Keys[] = {"splatTexture",        "splatsX",       "splatsY",
                                         "splatIndex",          "splatScale",    "splatRandomScaleMin",
                                         "splatRandomScaleMax", "splatRotation", "splatRandomRotation",
                                         "splatChannel"};
    for (const auto& item : _J.items())
    {
        // A named key, not a structured binding: clang 14 cannot capture one.
        const std::string& key = item.key();
        if (std::find_if(std::begin(c_Keys), std::end(c_Keys), [&](const char* _K) { return key == _K; }) ==
            std::end(c_Keys))
            return _Ctx.Fail("unknown brush field \"" + key + "\"");
    }
    // Stops at the first key that fails; the fields read before it keep their new values.
    if (!ReadKey(_J, "splatTexture", _V.splatTexture, _Ctx) || !ReadKey(_J, "splatsX", _V.splatsX, _Ctx) ||
        !ReadKey(_J, "splatsY", _V.splatsY, _Ctx) || !ReadKey(_J, "splatIndex", _V.splatIndex, _Ctx) ||
        !ReadKey(_J, "splatScale", _V.splatScale, _Ctx) ||
        !ReadKey(_J, "splatRandomScaleMin", _V.splatRandomScaleMin, _Ctx) ||
        !ReadKey(_J, "splatRandomScaleMax", _V.splatRandomScaleMax, _Ctx) ||
        !ReadKey(_J, "splatRotation", _V.splatRotation, _Ctx) ||
        !ReadKey(_J, "splatRandomRotation", _V.splatRandomRotation, _Ctx) ||
        !ReadKey(_J, "splatChannel", _V.splatChannel, _Ctx))
        return false;
    // Tests the resulting brush, so values that were not in the file are checked as well. An index
    // past the grid passes here and is reset by getTile.
    if (_V.splatsX < 1 || _V.splatsY < 1)
        return _Ctx.Fail("a brush atlas needs at least one column and one row");
    if (_V.splatIndex < -1)
        return _Ctx.Fail("splatIndex is a cell from 0, or -1 for a random cell");
    return true;
}
} // namespace engine
