/*
 * Several depth clears share one real clear by narrowing the range given to glDepthRangef.
 * TakeClear advances the slice or starts over, applies the range and tells the caller whether to
 * clear; Apply switches between the window's slice and the full range.
 */
#include "engine/render/DepthSlices.h"

#include "engine/render/GL.h"

#include <algorithm>
#include <cstdlib>

namespace engine
{
void DepthSlices::Configure(int _DepthBits)
{
    Release();
    const char* forced = std::getenv("PA_DEPTH_SLICES");
    if (forced && *forced)
        SetCount(std::atoi(forced));
    else
        SetCount(_DepthBits >= c_MinBits ? c_Slices : 1);
}

void DepthSlices::SetCount(int _Count)
{
    // Text that is no number reads as 0 from atoi and becomes 1: no slicing.
    s_Count = std::clamp(_Count, 1, 64);
    s_Slice = 0;
    s_Valid = false;
}

void DepthSlices::Release()
{
    s_Slice = 0;
    s_Valid = false;
    // GL's initial range, so the cached values match a new context without a GL call.
    s_Near = 0.0f;
    s_Far = 1.0f;
}

bool DepthSlices::TakeClear(float _Depth, int _Width, int _Height)
{
    const bool next =
        s_Count > 1 && s_Valid && _Depth == 1.0f && _Width == s_Width && _Height == s_Height && s_Slice + 1 < s_Count;
    if (next)
        ++s_Slice;
    else
    {
        ++s_Done;
        s_Slice = 0;
        // A buffer cleared nearer than the far plane holds values a later slice would lie behind.
        s_Valid = _Depth == 1.0f;
        s_Width = _Width;
        s_Height = _Height;
    }
    Apply(true);
    return !next;
}

void DepthSlices::Apply(bool _Window)
{
    float nearDepth = 0.0f;
    float farDepth = 1.0f;
    if (_Window && s_Count > 1)
    {
        // Slice 0 lies at the far end, each later one nearer.
        const float width = 1.0f / static_cast<float>(s_Count);
        // With 8 slices, slice 1 covers 0.75 to 0.875. The last slice takes exactly 0 as its near
        // end, free of rounding.
        farDepth = 1.0f - width * static_cast<float>(s_Slice);
        nearDepth = s_Slice + 1 == s_Count ? 0.0f : farDepth - width;
    }
    if (nearDepth == s_Near && farDepth == s_Far)
        return;
    glDepthRangef(nearDepth, farDepth);
    s_Near = nearDepth;
    s_Far = farDepth;
}
} // namespace engine
