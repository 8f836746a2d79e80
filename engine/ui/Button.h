#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIAction.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine
{
// A control the pointer presses: a press that starts on it and ends on it, while it is
// interactable, is a click. A click raises onClick, then calls the file's bindings in order.
// Pressed, it tints its target graphic and shrinks a little; it is interactable only when its own
// flag is set and no panel group above it says otherwise.
class Button : public Component
{
public:
    static void DeclareFields(Fields<Button>& _F);

    bool m_Interactable = true;
    // Null: the graphic on the button's own object.
    Ref<Graphic> m_TargetGraphic;
    glm::vec4 m_NormalTint{1.0f};
    glm::vec4 m_PressedTint{0.82f, 0.82f, 0.82f, 1.0f};
    glm::vec4 m_DisabledTint{1.0f};
    // Scale of the button and what it holds while pressed.
    float m_PressedScale = 0.94f;
    std::vector<UIAction> m_OnClick;
    // A sound by name played on each click; empty for none.
    std::string m_ClickSound;

    Event<> onClick;

    bool IsInteractableSelf() const { return m_Interactable; }
    void SetInteractable(bool _Interactable) { m_Interactable = _Interactable; }
    // Its own flag, and every panel group from its object up to the root.
    bool IsInteractable() const;

    bool IsPressed() const { return m_Pressed; }
    void SetPressed(bool _Pressed) { m_Pressed = _Pressed; }
    float GetVisualScale() const { return m_Pressed ? m_PressedScale : 1.0f; }

    // What a completed press does; public so code and tests can click too.
    void Click();

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool m_Pressed = false;
};
} // namespace engine
