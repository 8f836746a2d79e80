#pragma once

#include <cstdint>

namespace engine
{
// Game time. The main loop advances it once per frame, before input: with the fixed clock every
// frame lasts exactly 1/60 s; with the real clock a frame lasts what the wall clock says.
class Time
{
public:
    static constexpr float c_FixedDeltaTime = 1.0f / 60.0f;

    // Scaled game time since launch, in seconds.
    static double GetTime() { return s_Time; }
    static float GetDeltaTime() { return s_DeltaTime; }
    static double GetUnscaledTime() { return s_UnscaledTime; }
    static float GetUnscaledDeltaTime() { return s_UnscaledDeltaTime; }
    static float GetTimeScale() { return s_TimeScale; }
    static void SetTimeScale(float _Scale) { s_TimeScale = _Scale < 0.0f ? 0.0f : _Scale; }
    static uint64_t GetFrameCount() { return s_FrameCount; }
    // Frames begun so far: 0 before the first frame, 1 during frame 0. Waits count in these, so a
    // wait started while a scene loads ends in the first frame.
    static uint64_t GetFramesBegun() { return s_FramesBegun; }

    static bool IsFixedClock() { return s_Fixed; }
    static void SetFixedClock(bool _Fixed) { s_Fixed = _Fixed; }
    static int GetTargetFrameRate() { return s_TargetFrameRate; }
    static void SetTargetFrameRate(int _Rate) { s_TargetFrameRate = _Rate; }

    // Starts a new frame that lasted _RealSeconds on the wall clock (ignored with the fixed clock).
    static void BeginFrame(float _RealSeconds);
    // Takes back this frame's advance of game time (the app paused in it): dt 0, time as before.
    static void HoldFrame()
    {
        s_Time -= s_DeltaTime;
        s_DeltaTime = 0.0f;
    }
    // Back to launch state: time 0, frame 0, scale 1 (tests).
    static void Reset();

private:
    static inline double s_Time = 0.0;
    static inline double s_UnscaledTime = 0.0;
    static inline float s_DeltaTime = 0.0f;
    static inline float s_UnscaledDeltaTime = 0.0f;
    static inline float s_TimeScale = 1.0f;
    static inline uint64_t s_FrameCount = 0;
    static inline uint64_t s_FramesBegun = 0;
    static inline bool s_Fixed = false;
    static inline bool s_FirstFrame = true;
    static inline int s_TargetFrameRate = 60;
};
} // namespace engine
