#pragma once

#include "engine/core/Event.h"
#include "game/core/SingletonMB.h"

#include <glm/vec3.hpp>

#include <functional>

namespace game
{
// Turns the primary pointer into a touch life cycle: down, held (every frame, the frame of the
// press included), up. A touch that begins on the user interface is ignored whole, so pressing a
// HUD button does not also act in the scene; only the start of a touch is tested against it.
class InputManager : public SingletonMB<InputManager>
{
public:
    using OnTouchType = std::function<void()>;

    // The instance's events; subscribers are called in subscription order.
    engine::Event<> OnTouchDown;
    engine::Event<> OnTouch;
    engine::Event<> OnTouchUp;

    // The pointer in screen pixels (z = 0), refreshed on each read while input is enabled; while
    // disabled, the position of the last read made while enabled.
    glm::vec3 GetTouchPosition();
    void SetTouchPosition(const glm::vec3& _Position) { m_TouchPosition = _Position; }

    // Disabling raises nothing and freezes the position; a touch in progress goes on afterwards.
    void EnableInputs(bool _Enabled) { m_InputEnabled = _Enabled; }
    bool IsInputEnabled() const { return m_InputEnabled; }
    bool IsTouching() const { return m_IsTouching; }

    // The steps of the frame update, public so that a touch can be simulated. TriggerTouch and
    // TriggerTouchUp test neither the enabled flag nor whether a touch is in progress.
    void TriggerTouchDown();
    void TriggerTouch();
    void TriggerTouchUp();

    void Update() override;

private:
    bool IsPointerOverUIObject() const;

    bool m_InputEnabled = true;
    bool m_IsTouching = false;
    glm::vec3 m_TouchPosition{0.0f};
};
} // namespace game
