#pragma once

#include "engine/ui/RectTransform.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <vector>

namespace engine
{
class Canvas;
class GameObject;
class Graphic;
class Scene;

// One object of a canvas as it stands this frame.
struct UINode
{
    GameObject* object = nullptr;
    // The first graphic on the object, if it has one that is enabled.
    Graphic* graphic = nullptr;
    // The object's rectangle in its own space (canvas units).
    UIRect rect;
    // From the object's space to screen pixels, origin bottom left.
    glm::mat3 toScreen{1.0f};
    // Screen pixels per canvas unit of the canvas.
    float canvasScale = 1.0f;
    // Product of the alphas of the panel groups and animations from the canvas down.
    float alpha = 1.0f;
    // False under a panel group that is not interactable.
    bool interactable = true;
    // False under a panel group that does not block input.
    bool blocksInput = true;
    int depth = 0;

    // The screen point in the object's space.
    glm::vec2 ToLocal(const glm::vec2& _ScreenPoint) const;
    bool ContainsScreenPoint(const glm::vec2& _ScreenPoint) const { return rect.Contains(ToLocal(_ScreenPoint)); }
};

// Lays out every active canvas of a scene for a screen size: its active objects depth first,
// each after its parent and before its later siblings, so later nodes draw over earlier ones.
// Canvases follow their sort order, then their creation order.
class UILayout
{
public:
    static std::vector<UINode> Build(const Scene& _Scene, const glm::vec2& _ScreenPixels);
    static void BuildCanvas(const Canvas& _Canvas, const glm::vec2& _ScreenPixels, std::vector<UINode>& _Nodes);
};
} // namespace engine
