/*
 * Turns touch events into drag calls on a receiver found on the same object. Each handler measures
 * the pointer in the chosen coordinate system; OnTouchDown records the reference point, and
 * OnTouch sends the scaled difference from it and then advances it.
 */
#include "game/input/PositionController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

ENGINE_REGISTER_COMPONENT(Quorvex::PositionController, "PositionController")

namespace Quorvex
{
void PositionController::DeclareFields(engine::Fields<PositionController>& _F)
{
    _F.Add("m_PositionType", &PositionController::m_PositionType).Add("m_Sensitivity", &PositionController::m_Sensitivity);
}

void PositionController::Awake()
{
    InputController::Awake();
    m_PositionController = GetComponent<IPositionController>();
    // The interface pointer cannot tell whether its object still exists, so the component behind
    // it is held in a Ref and tested before each call. With no receiver the cast yields null and
    // the calls are skipped.
    m_Receiver = dynamic_cast<engine::Component*>(m_PositionController);
    m_LastPos = m_PosBuffer = glm::vec3(0.0f);
}

void PositionController::Measure(glm::vec3& _Out) const
{
    const glm::vec3 p = GetPointer();
    switch (m_PositionType)
    {
    case PositionType::SCREEN:
        _Out = glm::vec3(p.x, p.y, 0.0f);
        break;
    case PositionType::SCREEN_PERCENT:
        // Both coordinates in units of the screen width when the camera fills the screen.
        _Out = glm::vec3(p.x / static_cast<float>(engine::Screen::GetWidth()),
                         p.y / (GetCameraAspect() * static_cast<float>(engine::Screen::GetHeight())), 0.0f);
        break;
    case PositionType::WORLD:
        _Out = ScreenToWorld(glm::vec3(p.x, p.y, GetDepth()));
        break;
    }
}

void PositionController::OnTouchDown()
{
    Measure(m_LastPos);
    if (m_Receiver)
        m_PositionController->OnStartMove(m_LastPos);
}

void PositionController::OnTouch()
{
    Measure(m_PosBuffer);
    if (m_Receiver)
        m_PositionController->OnMove((m_PosBuffer - m_LastPos) * m_Sensitivity);
    // Offsets are per step, not from the start: x at 100, 110, then 125 sends 10, then 15, at
    // sensitivity 1.
    m_LastPos = m_PosBuffer;
}

void PositionController::OnTouchUp()
{
    Measure(m_PosBuffer);
    if (m_Receiver)
        m_PositionController->OnEndMove(m_PosBuffer);
}
} // namespace Quorvex
