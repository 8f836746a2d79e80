#pragma once

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace engine
{
class Camera;
}
namespace game
{
class InputManager;
}

namespace Quorvex
{
// Base of the controllers that listen to the input manager's touch events from their creation to
// their destruction and hand them, measured in one coordinate system, to a receiver on the same
// object.
class InputController : public engine::Component
{
public:
    enum class PositionType : int32_t
    {
        SCREEN = 0,         // pixels
        SCREEN_PERCENT = 1, // pixels over a screen dimension
        WORLD = 2           // world point at the depth of the controller's object
    };

    static void DeclareFields(engine::Fields<InputController>& _F);

    void Awake() override;

    virtual void OnTouchDown() {}
    virtual void OnTouch() {}
    virtual void OnTouchUp() {}

    PositionType m_PositionType = PositionType::SCREEN;

protected:
    // Distance from the camera to this object along the camera's view axis; never negative.
    float GetDepth() const;
    // The pointer in pixels (z = 0), from the input manager.
    glm::vec3 GetPointer() const;
    // The main camera's screen point (pixels, depth) to world; the point itself without a camera.
    glm::vec3 ScreenToWorld(const glm::vec3& _ScreenPoint) const;
    float GetCameraAspect() const;

    engine::Ref<game::InputManager> m_InputManager;
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::Transform> m_CameraTr;

private:
    engine::Subscription m_DownSubscription;
    engine::Subscription m_TouchSubscription;
    engine::Subscription m_UpSubscription;
};
} // namespace Quorvex

ENGINE_ENUM_NAMES(Quorvex::InputController::PositionType, {"SCREEN", Quorvex::InputController::PositionType::SCREEN},
                  {"SCREEN_PERCENT", Quorvex::InputController::PositionType::SCREEN_PERCENT},
                  {"WORLD", Quorvex::InputController::PositionType::WORLD})
