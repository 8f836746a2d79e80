/*
 * Gives each status the fixed text used in event records.
 */
#include "engine/services/ProgressionStatus.h"

namespace engine
{
const char* ProgressionStatusName(ProgressionStatus _Status)
{
    switch (_Status)
    {
    case ProgressionStatus::UNDEFINED: return "UNDEFINED";
    case ProgressionStatus::START: return "START";
    case ProgressionStatus::COMPLETE: return "COMPLETE";
    case ProgressionStatus::FAIL: return "FAIL";
    }
    // Reached only by a value that matches no enumerator.
    return "UNDEFINED";
}
} // namespace engine
