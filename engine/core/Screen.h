#pragma once

namespace engine
{
// The size of the drawable surface in pixels, set by the window each frame.
class Screen
{
public:
    // The window system took the surface away (another client destroyed the window): nothing
    // may be drawn to it any more, or the GL driver crashes.
    static bool IsLost() { return s_Lost; }
    static void SetLost(bool _Lost) { s_Lost = _Lost; }

    static int GetWidth() { return s_Width; }
    static int GetHeight() { return s_Height; }
    static void SetSize(int _Width, int _Height)
    {
        s_Width = _Width;
        s_Height = _Height;
    }

private:
    static inline int s_Width = 1080;
    static inline int s_Height = 1920;
    static inline bool s_Lost = false;
};
} // namespace engine
