#pragma once

#include <cstdint>

namespace engine
{
// Progression status of an analytics event. Undefined is never sent.
enum class ProgressionStatus : int32_t
{
    UNDEFINED = 0,
    START = 1,
    COMPLETE = 2,
    FAIL = 3
};

const char* ProgressionStatusName(ProgressionStatus _Status);
} // namespace engine
