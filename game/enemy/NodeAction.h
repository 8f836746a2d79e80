#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

namespace game
{
class IA;

// Base of the actions a waypoint node plays on its agent. An action reports its end through the
// callback it was started with.
class NodeAction : public engine::Component
{
public:
    using EndedCallback = std::function<void()>;

    EndedCallback m_OnEnded;
    engine::Ref<IA> m_IA;
    // Between Play (or Resume) and Stop (or Pause, or the end).
    bool m_IsPlaying = false;

    virtual void Play(EndedCallback _OnEnded, IA* _IA);
    // Also stops every timed routine of the action.
    virtual void Stop();
    virtual void Pause();
    virtual void Resume();
};
} // namespace game
