/*
 * Polls the pointer once per update and raises the touch events from it. A press sets m_IsTouching
 * unless it lands on the user interface, and that flag decides whether later frames raise a hold
 * or a release.
 */
#include "game/input/InputManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/UIHitTest.h"

ENGINE_REGISTER_COMPONENT(game::InputManager, "InputManager")

namespace game
{
glm::vec3 InputManager::GetTouchPosition()
{
    if (m_InputEnabled)
    {
        const glm::vec2 pointer = engine::Input::GetPointerPosition();
        m_TouchPosition = glm::vec3(pointer.x, pointer.y, 0.0f);
    }
    return m_TouchPosition;
}

void InputManager::Update()
{
    if (!m_InputEnabled)
        return;
    if (engine::Input::GetPointerDown())
        TriggerTouchDown();
    // A touch that began on the user interface has no hold and no release either.
    if (!m_IsTouching)
        return;
    // The release is tested before the hold, so its frame raises no OnTouch; a press and release
    // seen in one frame give down, then up.
    if (engine::Input::GetPointerUp())
    {
        m_IsTouching = false;
        OnTouchUp.Raise();
    }
    else if (engine::Input::GetPointer())
        OnTouch.Raise();
}

void InputManager::TriggerTouchDown()
{
    if (IsPointerOverUIObject())
        return;
    // Set before the event, so that handlers already see IsTouching as true.
    m_IsTouching = true;
    OnTouchDown.Raise();
}

void InputManager::TriggerTouch() { OnTouch.Raise(); }

void InputManager::TriggerTouchUp()
{
    m_IsTouching = false;
    OnTouchUp.Raise();
}

bool InputManager::IsPointerOverUIObject() const
{
    return engine::UIHitTest::IsOverUI(engine::Input::GetPointerPosition());
}
} // namespace game
