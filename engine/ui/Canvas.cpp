/*
 * Turns a screen size in pixels into a scale factor, then divides the screen by that factor to get
 * the layout rectangle in canvas units.
 */
#include "engine/ui/Canvas.h"

#include "engine/assets/TypeRegistry.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::Canvas, "Canvas")

namespace engine
{
void Canvas::DeclareFields(Fields<Canvas>& _F)
{
    _F.Add("m_ReferenceResolution", &Canvas::m_ReferenceResolution)
        .Add("m_MatchWidthOrHeight", &Canvas::m_MatchWidthOrHeight)
        .Add("m_SortOrder", &Canvas::m_SortOrder);
}

float Canvas::GetScaleFactor(const glm::vec2& _ScreenPixels) const
{
    // log2 needs a positive ratio, so any size that is zero or negative gives a neutral scale of
    // 1, which GetRect can still divide by.
    if (_ScreenPixels.x <= 0.0f || _ScreenPixels.y <= 0.0f || m_ReferenceResolution.x <= 0.0f ||
        m_ReferenceResolution.y <= 0.0f)
        return 1.0f;
    const float match = std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(_ScreenPixels.x / m_ReferenceResolution.x);
    const float logHeight = std::log2(_ScreenPixels.y / m_ReferenceResolution.y);
    // For a 1080x1920 reference, a 2160x1920 screen and a match of 0.5, the logs are 1 and 0, so
    // the scale is 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UIRect Canvas::GetRect(const glm::vec2& _ScreenPixels) const
{
    UIRect rect;
    rect.size = _ScreenPixels / GetScaleFactor(_ScreenPixels);
    return rect;
}
} // namespace engine
