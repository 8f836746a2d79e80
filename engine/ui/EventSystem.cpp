/*
 * Finds the graphics under a screen point by laying out the scene and walking the nodes backwards,
 * and drives one button's pressed state from the pointer. Each query calls UILayout::Build again,
 * so no hit list is kept between calls. The button that took the press stays in m_Pressed across
 * frames until a release, a lost pointer or OnDisable clears it.
 */
#include "engine/ui/EventSystem.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/UIHitTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILayout.h"

ENGINE_REGISTER_COMPONENT(engine::EventSystem, "EventSystem")

namespace engine
{
namespace
{
// The input layer asks the user interface before it lets a touch reach the scene.
const bool s_HitTestInstalled = [] {
    UIHitTest::SetHandler([](const glm::vec2& _Point) { return EventSystem::IsPointerOverUI(_Point); });
    return true;
}();

// The button an object belongs to: its own, or the nearest one above it.
Button* ButtonOf(GameObject* _Object)
{
    // A disabled button is passed over and the climb goes on, so an enabled one higher up can
    // still take the hit.
    for (Transform* node = _Object ? &_Object->GetTransform() : nullptr; node; node = node->GetParent())
        if (Button* button = node->GetGameObject().GetComponent<Button>(); button && button->IsEnabled())
            return button;
    return nullptr;
}
} // namespace

std::vector<EventSystem::Hit> EventSystem::RaycastAll(const Scene& _Scene, const glm::vec2& _ScreenPoint)
{
    const glm::vec2 screen(static_cast<float>(Screen::GetWidth()), static_cast<float>(Screen::GetHeight()));
    const std::vector<UINode> nodes = UILayout::Build(_Scene, screen);
    std::vector<Hit> hits;
    // The order matters: FindInteractable takes front() as the topmost hit, so the last node built
    // has to come first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->graphic && it->graphic->m_RaycastTarget && it->blocksInput && it->ContainsScreenPoint(_ScreenPoint))
            hits.push_back({it->object, it->graphic});
    return hits;
}

std::vector<EventSystem::Hit> EventSystem::RaycastAll(const glm::vec2& _ScreenPoint)
{
    const Scene* scene = SceneManager::GetActiveScene();
    return scene ? RaycastAll(*scene, _ScreenPoint) : std::vector<Hit>{};
}

bool EventSystem::IsPointerOverUI(const glm::vec2& _ScreenPoint) { return !RaycastAll(_ScreenPoint).empty(); }

Button* EventSystem::FindInteractable(const glm::vec2& _ScreenPoint)
{
    const std::vector<Hit> hits = RaycastAll(_ScreenPoint);
    if (hits.empty())
        return nullptr;
    // Only the first hit is tried. A graphic with no button above it therefore covers any button
    // that lies beneath it.
    Button* button = ButtonOf(hits.front().object);
    return button && button->IsInteractable() ? button : nullptr;
}

void EventSystem::ProcessPointer(bool _Down, bool _Held, bool _Up, const glm::vec2& _Position)
{
    if (_Down)
    {
        // A new press while another button is still held releases that one first, without a click,
        // or it would stay shown as pressed.
        if (Button* previous = m_Pressed.Get())
            previous->SetPressed(false);
        m_Pressed = FindInteractable(_Position);
        if (Button* button = m_Pressed.Get())
            button->SetPressed(true);
    }
    // Null when the press landed on no interactable button; dragging onto one afterwards neither
    // presses nor clicks it.
    Button* pressed = m_Pressed.Get();
    if (!pressed)
        return;
    // This is also false once the held button stops being interactable, so its release then does
    // not click.
    const bool over = FindInteractable(_Position) == pressed;
    if (_Up)
    {
        // The state is cleared before Click, so code run by the click sees no pressed button, and
        // the button is not touched here afterwards.
        pressed->SetPressed(false);
        m_Pressed.Reset();
        if (over)
            pressed->Click();
    }
    else if (_Held)
        // Sliding off shows the button released; sliding back on shows it pressed again.
        pressed->SetPressed(over);
    else
    {
        // The pointer went away without a release (the window lost it): no click.
        pressed->SetPressed(false);
        m_Pressed.Reset();
    }
}

void EventSystem::Update()
{
    ProcessPointer(Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(), Input::GetPointerPosition());
}

void EventSystem::OnDisable()
{
    if (Button* button = m_Pressed.Get())
        button->SetPressed(false);
    m_Pressed.Reset();
}
} // namespace engine
