/*
 * Converts the pointer to the chosen coordinate system when a touch begins and sends it once to a
 * tap receiver on the same object. Awake finds that receiver after the base class has subscribed
 * to the touch events.
 */
#include "game/input/TapController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

ENGINE_REGISTER_COMPONENT(Quorvex::TapController, "TapController")

namespace Quorvex
{
void TapController::DeclareFields(engine::Fields<TapController>& _F)
{
    _F.Add("m_PositionType", &TapController::m_PositionType);
}

void TapController::Awake()
{
    InputController::Awake();
    m_TapController = GetComponent<ITapController>();
    m_Receiver = dynamic_cast<engine::Component*>(m_TapController);
    m_PosBuffer = glm::vec3(0.0f);
}

void TapController::OnTouchDown()
{
    const glm::vec3 p = GetPointer();
    glm::vec3 tap;
    switch (m_PositionType)
    {
    case PositionType::SCREEN:
        m_PosBuffer = glm::vec3(p.x, p.y, 0.0f);
        tap = m_PosBuffer;
        break;
    case PositionType::SCREEN_PERCENT:
        // Unlike the position controller, y is over the screen height alone.
        m_PosBuffer = glm::vec3(p.x / static_cast<float>(engine::Screen::GetWidth()),
                                p.y / static_cast<float>(engine::Screen::GetHeight()), 0.0f);
        tap = m_PosBuffer;
        break;
    case PositionType::WORLD:
        // The buffer keeps pixels and depth here, while the receiver gets the converted world
        // point.
        m_PosBuffer = glm::vec3(p.x, p.y, GetDepth());
        tap = ScreenToWorld(m_PosBuffer);
        break;
    default:
        // An unknown type leaves tap unset, so it must return before the receiver is called.
        return;
    }
    if (m_Receiver)
        m_TapController->OnTap(tap);
}
} // namespace Quorvex
