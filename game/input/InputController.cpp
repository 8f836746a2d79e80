/*
 * Connects a controller to the input manager's three touch events and gives derived classes the
 * pointer, depth and camera conversions they measure with. Awake looks up the manager and main
 * camera and subscribes; from then on each event reaches the matching virtual handler. A derived
 * class that overrides Awake has to call this one, or its handlers are never subscribed.
 */
#include "game/input/InputController.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/input/InputManager.h"

#include <cmath>

namespace Quorvex
{
void InputController::DeclareFields(engine::Fields<InputController>& _F)
{
    _F.Add("m_PositionType", &InputController::m_PositionType);
}

void InputController::Awake()
{
    m_InputManager = game::InputManager::Instance();
    m_Camera = engine::Camera::GetMain();
    m_CameraTr = m_Camera ? &m_Camera->GetTransform() : nullptr;
    game::InputManager* manager = m_InputManager.Get();
    // Without a manager the controller stays unsubscribed and GetPointer returns zero.
    if (!manager)
    {
        engine::Log::Warning("No InputManager in the scene for the input controller on " + GetGameObject().GetName());
        return;
    }
    // Handlers go through a Ref: a controller destroyed with its manager alive never hears again.
    const engine::Ref<InputController> self(this);
    m_DownSubscription = manager->OnTouchDown.Listen([self] {
        if (InputController* c = self.Get())
            c->OnTouchDown();
    });
    m_TouchSubscription = manager->OnTouch.Listen([self] {
        if (InputController* c = self.Get())
            c->OnTouch();
    });
    m_UpSubscription = manager->OnTouchUp.Listen([self] {
        if (InputController* c = self.Get())
            c->OnTouchUp();
    });
}

float InputController::GetDepth() const
{
    const engine::Transform* camera = m_CameraTr.Get();
    if (!camera)
        return 0.0f;
    // Projecting onto the view axis drops the sideways part: for a camera at the origin looking
    // along (0, 0, 1), an object at (3, 0, 10) has depth 10, not its distance of about 10.4.
    return std::abs(glm::dot(GetTransform().GetPosition() - camera->GetPosition(), camera->Forward()));
}

glm::vec3 InputController::GetPointer() const
{
    game::InputManager* manager = m_InputManager.Get();
    return manager ? manager->GetTouchPosition() : glm::vec3(0.0f);
}

glm::vec3 InputController::ScreenToWorld(const glm::vec3& _ScreenPoint) const
{
    const engine::Camera* camera = m_Camera.Get();
    return camera ? camera->ScreenToWorldPoint(_ScreenPoint) : _ScreenPoint;
}

float InputController::GetCameraAspect() const
{
    if (const engine::Camera* camera = m_Camera.Get())
        return camera->GetAspect();
    // The casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division would
    // give 1.
    return static_cast<float>(engine::Screen::GetWidth()) / static_cast<float>(engine::Screen::GetHeight());
}
} // namespace Quorvex
