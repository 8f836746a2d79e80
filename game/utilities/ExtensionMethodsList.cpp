/*
 * Backs the list templates of the header with what needs no element type: one random draw and the
 * error texts. Each template checks its arguments first and, on a failed check, calls one of these
 * loggers and returns before it has moved an element.
 */
#include "game/utilities/ExtensionMethodsList.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <string>

namespace Quorvex
{
// Shuffle uses the result directly as an index, so it must stay below _Count. An empty list never
// gets here, as Shuffle's loop does not run.
int ExtensionMethodsList::RandomIndex(int _Count) { return engine::Random::Range(0, _Count); }

void ExtensionMethodsList::LogSwapNull() { engine::Log::Error("Can't swap indexes, the list is null"); }

void ExtensionMethodsList::LogSwapNegative(int _Index)
{
    engine::Log::Error("Can't swap indexes, negative index : " + std::to_string(_Index));
}

// Swap passes the larger index. One equal to the count is refused too, so index 5 in a list of 5
// logs "5 > 5".
void ExtensionMethodsList::LogSwapOutOfRange(long long _Index, long long _Count)
{
    engine::Log::Error("Can't swap indexes, the list is out of range : " + std::to_string(_Index) + " > " +
                       std::to_string(_Count));
}

void ExtensionMethodsList::LogSwapRangeNull() { engine::Log::Error("Can't swap index range, the list is null"); }

void ExtensionMethodsList::LogSwapRangeNegative(int _Index)
{
    engine::Log::Error("Can't swap index range, negative index : " + std::to_string(_Index));
}

void ExtensionMethodsList::LogSwapRangeOutOfRange(long long _Index, long long _Count)
{
    engine::Log::Error("Can't swap index range, the list is out of range : " + std::to_string(_Index) + " > " +
                       std::to_string(_Count));
}

void ExtensionMethodsList::LogSwapRangeReversed()
{
    engine::Log::Error("Can't swap index range, a range ends before it starts");
}

void ExtensionMethodsList::LogSwapRangeOverlap() { engine::Log::Error("Can't swap index range, the ranges overlap"); }

void ExtensionMethodsList::LogShuffleNull() { engine::Log::Error("Can't shuffle, the list is null"); }

void ExtensionMethodsList::LogShiftNull() { engine::Log::Error("Can't shift, the list is null"); }

// Reached when the offset's size is at least the element count, so even offset 0 on an empty list
// is refused (0 >= 0).
void ExtensionMethodsList::LogShiftTooFew()
{
    engine::Log::Error("Can't shift, the list does not have enough elements");
}
} // namespace Quorvex
