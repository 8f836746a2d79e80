#pragma once

#include <vector>

namespace app
{
// Median, 99th percentile (nearest rank) and maximum of frame durations in milliseconds; zeros
// when there are none.
struct FrameStats
{
    double median = 0.0;
    double p99 = 0.0;
    double max = 0.0;

    static FrameStats Of(std::vector<double> _Milliseconds);
};
} // namespace app
