/*
 * Runs a button's click actions and keeps its graphic tinted to match its state. Other code sets
 * the pressed flag and calls Click; LateUpdate then derives the tint from that flag and from
 * IsInteractable.
 */
#include "engine/ui/Button.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/ui/PanelGroup.h"

ENGINE_REGISTER_COMPONENT(engine::Button, "Button")

namespace engine
{
void Button::DeclareFields(Fields<Button>& _F)
{
    _F.Add("m_Interactable", &Button::m_Interactable)
        .Add("m_TargetGraphic", &Button::m_TargetGraphic)
        .Add("m_NormalTint", &Button::m_NormalTint)
        .Add("m_PressedTint", &Button::m_PressedTint)
        .Add("m_DisabledTint", &Button::m_DisabledTint)
        .Add("m_PressedScale", &Button::m_PressedScale)
        // Files write the bindings as "onClick", the name designers know them by.
        .Add("onClick", &Button::m_OnClick)
        .Add("m_ClickSound", &Button::m_ClickSound);
}

bool Button::IsInteractable() const
{
    if (!m_Interactable || !IsActiveAndEnabled())
        return false;
    // Starts at the button's own object, and a single group that says no is enough.
    for (const Transform* node = &GetTransform(); node; node = node->GetParent())
        for (const PanelGroup* group : node->GetGameObject().GetComponents<PanelGroup>())
            if (!group->m_Interactable)
                return false;
    return true;
}

// Does not check IsInteractable itself; that is left to the caller.
void Button::Click()
{
    // First, so a click that loads another scene is still heard.
    if (!m_ClickSound.empty())
        Audio::Play(m_ClickSound);
    if (onClick.HasSubscribers())
        onClick.Raise();
    for (const UIAction& action : m_OnClick)
        if (!action.Invoke())
            Log::Warning("Button " + GetGameObject().GetName() + ": the target of \"" + action.binding + "\" is gone");
}

void Button::Awake()
{
    // A graphic set beforehand is kept.
    if (!m_TargetGraphic)
        m_TargetGraphic = GetComponent<Graphic>();
}

void Button::LateUpdate()
{
    // Disabled outranks pressed. The tint is written anew on each call, so one set elsewhere on
    // this graphic does not last.
    if (Graphic* graphic = m_TargetGraphic.Get())
        graphic->SetTint(!IsInteractable() ? m_DisabledTint : m_Pressed ? m_PressedTint : m_NormalTint);
}

void Button::OnDisable()
{
    // Drops a press in progress, so the button does not come back still shrunk and tinted.
    m_Pressed = false;
    if (Graphic* graphic = m_TargetGraphic.Get())
        graphic->SetTint(m_NormalTint);
}
} // namespace engine
