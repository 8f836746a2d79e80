#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine
{
class Button;
class Graphic;
class Scene;

// The user interface's side of the primary pointer. The hit test finds the graphics under a
// screen point that take pointer hits (enabled, marked as raycast targets, not under a panel
// group that lets input through), topmost first. As a component of the scene it also turns the
// pointer into button presses and clicks each frame: a press goes to the button that holds the
// topmost hit, if that button is interactable; the release clicks it when the pointer is still on
// it. Whatever is hit stops a touch from reaching the scene, interactable or not.
class EventSystem : public Component
{
public:
    struct Hit
    {
        GameObject* object = nullptr;
        Graphic* graphic = nullptr;
    };

    // Screen points are pixels, origin bottom left, over a screen of Screen's size.
    static std::vector<Hit> RaycastAll(const Scene& _Scene, const glm::vec2& _ScreenPoint);
    static std::vector<Hit> RaycastAll(const glm::vec2& _ScreenPoint);
    static bool IsPointerOverUI(const glm::vec2& _ScreenPoint);
    // The button holding the topmost hit, if it is interactable.
    static Button* FindInteractable(const glm::vec2& _ScreenPoint);

    // One frame of the pointer: went down, is held, went up, where.
    void ProcessPointer(bool _Down, bool _Held, bool _Up, const glm::vec2& _Position);

    Button* GetPressedButton() const { return m_Pressed.Get(); }

    void Update() override;
    void OnDisable() override;

private:
    Ref<Button> m_Pressed;
};
} // namespace engine
