/*
 * Flattens the canvases of a scene into a list of nodes in drawing order. Build picks the enabled
 * outermost canvases and sorts them, BuildCanvas makes a root node from the canvas's rectangle and
 * scale, and Visit walks the objects below it. A node combines its parent's matrix, alpha and
 * input flags with its own, so it must be complete before its children are visited.
 */
#include "engine/ui/UILayout.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/UIAnimator.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
glm::mat3 Translate(const glm::vec2& _Offset)
{
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(_Offset, 1.0f);
    return m;
}

// The columns are the turned x and y axes times their scale, so a point is scaled first and turned
// after.
glm::mat3 RotateScale(float _Radians, const glm::vec2& _Scale)
{
    const float c = std::cos(_Radians);
    const float s = std::sin(_Radians);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * _Scale.x, s * _Scale.x, 0.0f);
    m[1] = glm::vec3(-s * _Scale.y, c * _Scale.y, 0.0f);
    return m;
}

void Visit(GameObject& _Object, const UINode& _Parent, std::vector<UINode>& _Nodes)
{
    // Returning before the children are reached drops the whole subtree of an inactive object.
    if (!_Object.IsActiveSelf())
        return;
    UINode node;
    node.object = &_Object;
    node.canvasScale = _Parent.canvasScale;
    node.depth = _Parent.depth + 1;
    node.alpha = _Parent.alpha;
    node.interactable = _Parent.interactable;
    node.blocksInput = _Parent.blocksInput;

    // Without a RectTransform the object takes its parent's rectangle and turns about the centre
    // of it.
    glm::vec2 pivot = _Parent.rect.Center();
    const RectTransform* rectTransform = _Object.GetComponent<RectTransform>();
    node.rect = rectTransform ? ComputeRect(*rectTransform, _Parent.rect, &pivot) : _Parent.rect;

    // The transform's scale and turn about z, a pressed button's shrink and an animation's scale,
    // all about the pivot.
    const Transform& transform = _Object.GetTransform();
    glm::vec2 scale(transform.GetLocalScale());
    // The turn is read from where the x axis ends up: a quarter turn gives (0, 1, 0) and atan2(1,
    // 0), a quarter of a circle.
    const glm::vec3 right = transform.GetLocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    const float angle = std::atan2(right.y, right.x);
    float extraScale = 1.0f;
    if (const Button* button = _Object.GetComponent<Button>(); button && button->IsEnabled())
        extraScale *= button->GetVisualScale();
    for (const UIAnimator* animator : _Object.GetComponents<UIAnimator>())
        if (animator->IsEnabled())
        {
            extraScale *= animator->GetScale();
            node.alpha *= animator->GetAlpha();
        }
    scale *= extraScale;
    // Read from the right: the pivot goes to the origin, the scale and turn apply, and the pivot
    // goes back. With pivot (100, 50) and scale 2, the point (110, 50) lands on (120, 50) and the
    // pivot stays put.
    node.toScreen = _Parent.toScreen * Translate(pivot) * RotateScale(angle, scale) * Translate(-pivot);

    for (const PanelGroup* group : _Object.GetComponents<PanelGroup>())
    {
        if (!group->IsEnabled())
            continue;
        node.alpha *= std::clamp(group->m_Alpha, 0.0f, 1.0f);
        // The flags can only go from true to false on the way down, so a group cannot switch back
        // on what one above it switched off.
        node.interactable = node.interactable && group->m_Interactable;
        node.blocksInput = node.blocksInput && group->m_BlocksInput;
    }
    for (Graphic* graphic : _Object.GetComponents<Graphic>())
        if (graphic->IsEnabled())
        {
            node.graphic = graphic;
            break;
        }
    _Nodes.push_back(node);

    const Transform& parentTransform = _Object.GetTransform();
    // Children get the local node, not the one in _Nodes, because their own push_back can move the
    // vector's storage.
    for (size_t i = 0; i < parentTransform.GetChildCount(); ++i)
        Visit(parentTransform.GetChild(i)->GetGameObject(), node, _Nodes);
}
} // namespace

glm::vec2 UINode::ToLocal(const glm::vec2& _ScreenPoint) const
{
    const glm::vec3 local = glm::inverse(toScreen) * glm::vec3(_ScreenPoint, 1.0f);
    return glm::vec2(local);
}

void UILayout::BuildCanvas(const Canvas& _Canvas, const glm::vec2& _ScreenPixels, std::vector<UINode>& _Nodes)
{
    GameObject& object = _Canvas.GetGameObject();
    const float scale = _Canvas.GetScaleFactor(_ScreenPixels);
    // The canvas object is laid out like any other, over the whole canvas rectangle.
    UINode root;
    root.rect = _Canvas.GetRect(_ScreenPixels);
    root.toScreen = glm::mat3(glm::vec3(scale, 0.0f, 0.0f), glm::vec3(0.0f, scale, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    root.canvasScale = scale;
    // Visit adds one, so the canvas object itself has depth 0.
    root.depth = -1;
    // Visit looks at the object's own active flag only; an inactive ancestor of the canvas has to
    // be caught here.
    for (const Transform* parent = object.GetTransform().GetParent(); parent; parent = parent->GetParent())
        if (!parent->GetGameObject().IsActiveSelf())
            return;
    Visit(object, root, _Nodes);
}

std::vector<UINode> UILayout::Build(const Scene& _Scene, const glm::vec2& _ScreenPixels)
{
    std::vector<Canvas*> canvases = _Scene.FindComponents<Canvas>();
    std::erase_if(canvases, [](const Canvas* _C) { return !_C->IsEnabled(); });
    // A canvas inside another canvas is part of the outer one's walk.
    std::erase_if(canvases, [](const Canvas* _C) {
        // This does not ask whether the outer canvas is enabled, so a canvas inside a disabled one
        // is not laid out on its own either.
        for (const Transform* parent = _C->GetTransform().GetParent(); parent; parent = parent->GetParent())
            if (parent->GetGameObject().GetComponent<Canvas>())
                return true;
        return false;
    });
    // A higher sort order comes later and draws on top; the stable sort keeps the found order
    // among equals.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* _A, const Canvas* _B) { return _A->m_SortOrder < _B->m_SortOrder; });
    std::vector<UINode> nodes;
    for (const Canvas* canvas : canvases)
        BuildCanvas(*canvas, _ScreenPixels, nodes);
    return nodes;
}
} // namespace engine
