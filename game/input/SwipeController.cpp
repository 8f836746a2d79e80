/*
 * Reduces touches to a horizontal value and sends it to a swipe receiver on the same object.
 * OnTouchDown sets m_LastPos, OnTouch sends the scaled change since then and moves m_LastPos up,
 * and OnTouchUp sends the final value without scaling.
 */
#include "game/input/SwipeController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

ENGINE_REGISTER_COMPONENT(Quorvex::SwipeController, "SwipeController")

namespace Quorvex
{
void SwipeController::DeclareFields(engine::Fields<SwipeController>& _F)
{
    _F.Add("m_PositionType", &SwipeController::m_PositionType).Add("m_Sensitivity", &SwipeController::m_Sensitivity);
}

void SwipeController::Awake()
{
    InputController::Awake();
    m_SwipeController = GetComponent<ISwipeController>();
    // Holds the receiver's component so that the plain interface pointer is used only while that
    // component exists.
    m_Receiver = dynamic_cast<engine::Component*>(m_SwipeController);
    m_LastPos = m_Pos = 0.0f;
    m_PosBuffer = glm::vec3(0.0f);
}

void SwipeController::Measure(float& _Out)
{
    const float x = GetPointer().x;
    switch (m_PositionType)
    {
    case PositionType::SCREEN:
        _Out = x;
        break;
    case PositionType::SCREEN_PERCENT:
        // On a screen 1000 pixels wide, x 250 gives 0.25.
        _Out = x / static_cast<float>(engine::Screen::GetWidth());
        break;
    case PositionType::WORLD:
        // A point on the bottom row of the screen, at the depth of this object.
        m_PosBuffer = glm::vec3(x, 0.0f, GetDepth());
        // Only the world x is kept, so a drag counts by how far it moves along the world x axis,
        // whichever way the camera faces.
        _Out = ScreenToWorld(m_PosBuffer).x;
        break;
    }
}

void SwipeController::OnTouchDown()
{
    Measure(m_LastPos);
    if (m_Receiver)
        m_SwipeController->OnStartMove(m_LastPos);
}

void SwipeController::OnTouch()
{
    Measure(m_Pos);
    if (m_Receiver)
        m_SwipeController->OnMove((m_Pos - m_LastPos) * m_Sensitivity);
    // Without this step a pointer held still would go on sending the same offset.
    m_LastPos = m_Pos;
}

void SwipeController::OnTouchUp()
{
    Measure(m_Pos);
    if (m_Receiver)
        m_SwipeController->OnEndMove(m_Pos);
}
} // namespace Quorvex
