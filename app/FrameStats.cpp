#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace app
{
FrameStats FrameStats::Of(std::vector<double> _Milliseconds)
{
    FrameStats stats;
    if (_Milliseconds.empty())
        return stats;
    std::sort(_Milliseconds.begin(), _Milliseconds.end());
    const size_t count = _Milliseconds.size();
    stats.median = count % 2 == 1 ? _Milliseconds[count / 2]
                                   : (_Milliseconds[count / 2 - 1] + _Milliseconds[count / 2]) / 2.0;
    // Nearest rank: the smallest value with at least 99 % of the frames at or below it.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(count)));
    stats.p99 = _Milliseconds[std::max<size_t>(rank, 1) - 1];
    stats.max = _Milliseconds.back();
    return stats;
}
} // namespace app
