#include "engine/core/Time.h"

#include <algorithm>

namespace engine
{
void Time::BeginFrame(float _RealSeconds)
{
    // A long stall (a breakpoint, a window drag) must not throw objects across the level.
    constexpr float c_MaxDeltaTime = 0.1f;
    ++s_FramesBegun;
    float unscaled = s_Fixed ? c_FixedDeltaTime : std::clamp(_RealSeconds, 0.0f, c_MaxDeltaTime);
    // Frame 0 starts at time 0.
    if (s_FirstFrame)
    {
        unscaled = 0.0f;
        s_FirstFrame = false;
    }
    else
    {
        ++s_FrameCount;
    }
    s_UnscaledDeltaTime = unscaled;
    s_DeltaTime = unscaled * s_TimeScale;
    s_UnscaledTime += unscaled;
    s_Time += s_DeltaTime;
}

void Time::Reset()
{
    s_Time = 0.0;
    s_UnscaledTime = 0.0;
    s_DeltaTime = 0.0f;
    s_UnscaledDeltaTime = 0.0f;
    s_TimeScale = 1.0f;
    s_FrameCount = 0;
    s_FramesBegun = 0;
    s_FirstFrame = true;
}
} // namespace engine
