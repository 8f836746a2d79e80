#include "engine/loop/AppPause.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine
{
void AppPause::Follow(bool _InBackground)
{
    if (!s_Automatic)
        return;
    if (_InBackground && !s_Paused)
        Pause();
    else if (!_InBackground && s_Paused)
        Resume();
}

void AppPause::Pause()
{
    if (s_Paused)
        return;
    s_Paused = true;
    s_SavedTimeScale = Time::GetTimeScale();
    Time::SetTimeScale(0.0f);
    // The frame that noticed already counted its time: take it back, so game time stands exactly
    // where the app left.
    Time::HoldFrame();
    // A finger or button held as the app left is never seen to lift.
    Input::ReleasePointer();
    Audio::SetPaused(true);
    Log::Info("Paused: the app is in the background");
}

void AppPause::Resume()
{
    if (!s_Paused)
        return;
    s_Paused = false;
    Time::SetTimeScale(s_SavedTimeScale);
    Audio::SetPaused(false);
    Log::Info("Resumed");
}

void AppPause::Reset()
{
    if (s_Paused)
        Resume();
    s_Automatic = false;
}
} // namespace engine
