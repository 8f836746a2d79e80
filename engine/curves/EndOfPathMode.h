#pragma once

#include "engine/assets/EnumNames.h"

#include <cstdint>

namespace engine
{
// How a distance outside [0, length] maps onto a curve path.
enum class EndOfPathMode : int32_t
{
    // Wraps around to the start.
    LOOP = 0,
    // Runs back from the end toward the start, then forward again.
    REVERSE = 1,
    // Holds at the nearer end.
    STOP = 2
};

// The distance on a path of _Length that _Distance maps to under _Mode; 0 for an empty path.
float MapPathDistance(float _Distance, float _Length, EndOfPathMode _Mode);
} // namespace engine

ENGINE_ENUM_NAMES(engine::EndOfPathMode, {"LOOP", engine::EndOfPathMode::LOOP},
                  {"REVERSE", engine::EndOfPathMode::REVERSE}, {"STOP", engine::EndOfPathMode::STOP})
