#pragma once

#include "engine/assets/EnumNames.h"

namespace Velvik
{
// Which of a target's textures replaces the object's normal look, for checking a layout.
enum class PaintDebug
{
    none = 0,
    splatTex = 1,
    worldPosTex = 2
};
} // namespace Velvik

ENGINE_ENUM_NAMES(Velvik::PaintDebug, {"none", Velvik::PaintDebug::none}, {"splatTex", Velvik::PaintDebug::splatTex},
                  {"worldPosTex", Velvik::PaintDebug::worldPosTex})
