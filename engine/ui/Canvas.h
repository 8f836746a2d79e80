#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

namespace engine
{
// The root of a screen-space user interface. Its children are laid out in canvas units over a
// rectangle of the reference resolution's proportions, scaled to the screen: m_MatchWidthOrHeight
// 0 keeps the reference width on screen, 1 the reference height, in between a logarithmic blend
// (so a screen twice as wide and half as tall keeps the scale at 1 with 0.5).
class Canvas : public Component
{
public:
    static void DeclareFields(Fields<Canvas>& _F);

    glm::vec2 m_ReferenceResolution{1080.0f, 1920.0f};
    float m_MatchWidthOrHeight = 0.5f;
    // Canvases draw in increasing order, then in creation order.
    int m_SortOrder = 0;

    // Screen pixels per canvas unit for a screen of that size.
    float GetScaleFactor(const glm::vec2& _ScreenPixels) const;
    // The canvas rectangle in canvas units for a screen of that size: origin at the bottom left.
    UIRect GetRect(const glm::vec2& _ScreenPixels) const;
};
} // namespace engine
