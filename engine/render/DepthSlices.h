#pragma once

namespace engine
{
// The window's depth range cut into slices, so that its depth buffer is cleared once every few
// clears instead of at each one. On llvmpipe a clear of a 1080 x 1920 depth buffer costs about
// 6 ms of CPU across the rasteriser's threads (each line of it is fetched to be written), about
// an eighth of a frame's work. A clear of the window's depth to the far plane instead moves what
// is drawn into the window to the next slice nearer the viewer (glDepthRangef); only when the
// slices run out is the buffer really cleared. What earlier clears left lies in farther slices,
// so every depth test, whatever its compare, passes or fails against it as against the far
// plane of a cleared buffer: the picture does not change. Each slice keeps 2^bits / c_Slices of
// the depth steps, so slicing is on only with 24 or more bits.
class DepthSlices
{
public:
    static constexpr int c_Slices = 8;
    static constexpr int c_MinBits = 24;

    // At context creation: the window's depth bits. PA_DEPTH_SLICES=N sets the count instead
    // (1 turns slicing off).
    static void Configure(int _DepthBits);
    // When the context goes: the next context starts with [0, 1] and an uncleared window.
    static void Release();
    static int GetCount() { return s_Count; }
    static void SetCount(int _Count);

    // A clear of the window's depth to _Depth at the window's size: whether the buffer must
    // really be cleared. Either way the slice to draw into is applied.
    static bool TakeClear(float _Depth, int _Width, int _Height);
    // The depth range for drawing into the window (its current slice) or into a texture (all).
    static void Apply(bool _Window);

    // The window's depth clears really done since the start.
    static long GetClearsDone() { return s_Done; }

private:
    static inline int s_Count = 1;
    static inline int s_Slice = 0;
    // Whether the window's depth was cleared to the far plane since the context began (or the
    // window was resized): only then do farther slices hold nothing nearer than the current one.
    static inline bool s_Valid = false;
    static inline int s_Width = 0;
    static inline int s_Height = 0;
    // The range last set, to skip setting it again.
    static inline float s_Near = 0.0f;
    static inline float s_Far = 1.0f;
    static inline long s_Done = 0;
};
} // namespace engine
