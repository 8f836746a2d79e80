#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace engine
{
// Where a user-interface object sits inside its parent's rectangle, in canvas units (the
// reference resolution), y up. The anchors are fractions of the parent rectangle; equal anchors
// pin a point, spread anchors stretch. m_SizeDelta is what the rectangle adds to the anchors'
// span, m_AnchoredPosition moves the pivot from its anchored place. The object's Transform adds
// its local scale and z rotation about the pivot; its position is not used.
class RectTransform : public Component
{
public:
    static void DeclareFields(Fields<RectTransform>& _F);

    glm::vec2 m_AnchorMin{0.5f, 0.5f};
    glm::vec2 m_AnchorMax{0.5f, 0.5f};
    glm::vec2 m_Pivot{0.5f, 0.5f};
    glm::vec2 m_AnchoredPosition{0.0f, 0.0f};
    glm::vec2 m_SizeDelta{100.0f, 100.0f};
};

// An axis-aligned rectangle: its bottom left corner and its size.
struct UIRect
{
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(const glm::vec2& _Point) const
    {
        return _Point.x >= min.x && _Point.y >= min.y && _Point.x <= min.x + size.x && _Point.y <= min.y + size.y;
    }
};

// The rectangle of _Rect inside _Parent, and the pivot point it turns and scales about.
UIRect ComputeRect(const RectTransform& _Rect, const UIRect& _Parent, glm::vec2* _PivotPoint = nullptr);
} // namespace engine
