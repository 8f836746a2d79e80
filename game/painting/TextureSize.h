/*
 * Lists the allowed edge lengths, powers of two from 32 to 4096, and pairs each with its name as
 * text. The values are the lengths themselves, so a cast to int gives the edge without a table.
 */
#pragma once

#include "engine/assets/EnumNames.h"

namespace Velvik
{
// Edge length in texels of a target's square paint and world-position textures.
enum class TextureSize
{
    Texture32x32 = 32,
    Texture64x64 = 64,
    Texture128x128 = 128,
    Texture256x256 = 256,
    Texture512x512 = 512,
    Texture1024x1024 = 1024,
    Texture2048x2048 = 2048,
    Texture4096x4096 = 4096
};
} // namespace Velvik

// A size added to the enumeration needs its own entry here to have a name.
ENGINE_ENUM_NAMES(Velvik::TextureSize, {"Texture32x32", Velvik::TextureSize::Texture32x32},
                  {"Texture64x64", Velvik::TextureSize::Texture64x64},
                  {"Texture128x128", Velvik::TextureSize::Texture128x128},
                  {"Texture256x256", Velvik::TextureSize::Texture256x256},
                  {"Texture512x512", Velvik::TextureSize::Texture512x512},
                  {"Texture1024x1024", Velvik::TextureSize::Texture1024x1024},
                  {"Texture2048x2048", Velvik::TextureSize::Texture2048x2048},
                  {"Texture4096x4096", Velvik::TextureSize::Texture4096x4096})
