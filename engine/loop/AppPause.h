#pragma once

namespace engine
{
// The pause of a game whose window lost focus, was minimised, or whose phone app went to the
// background: game time stands (time scale 0), sound pauses, and the main loop holds physics,
// updates and routines, so that everything resumes where it was. Only automatic runs pause by
// themselves: a headless run never does.
class AppPause
{
public:
    static void SetAutomatic(bool _Automatic) { s_Automatic = _Automatic; }
    static bool IsAutomatic() { return s_Automatic; }

    // From the input step of every frame: whether the app is in the background now.
    static void Follow(bool _InBackground);
    static bool IsPaused() { return s_Paused; }

    static void Pause();
    static void Resume();
    // Not paused, not automatic (tests).
    static void Reset();

private:
    static inline bool s_Automatic = false;
    static inline bool s_Paused = false;
    static inline float s_SavedTimeScale = 1.0f;
};
} // namespace engine
