/*
 * Registers the layout fields and resolves a rectangle from its parent's, going from anchors to
 * pivot to corner.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::RectTransform, "RectTransform")

namespace engine
{
void RectTransform::DeclareFields(Fields<RectTransform>& _F)
{
    _F.Add("m_AnchorMin", &RectTransform::m_AnchorMin)
        .Add("m_AnchorMax", &RectTransform::m_AnchorMax)
        .Add("m_Pivot", &RectTransform::m_Pivot)
        .Add("m_AnchoredPosition", &RectTransform::m_AnchoredPosition)
        .Add("m_SizeDelta", &RectTransform::m_SizeDelta);
}

UIRect ComputeRect(const RectTransform& _Rect, const UIRect& _Parent, glm::vec2* _PivotPoint)
{
    const glm::vec2 anchorMin = _Parent.min + _Parent.size * _Rect.m_AnchorMin;
    const glm::vec2 anchorMax = _Parent.min + _Parent.size * _Rect.m_AnchorMax;
    const glm::vec2 span = anchorMax - anchorMin;
    UIRect rect;
    rect.size = span + _Rect.m_SizeDelta;
    // For a parent 400 wide starting at 0, anchors 0 and 1, pivot 0.5, size delta -20 and position
    // 0, the width is 380 and the pivot 200, so the left edge is 10, a margin of 10 on each side.
    const glm::vec2 pivot = anchorMin + span * _Rect.m_Pivot + _Rect.m_AnchoredPosition;
    rect.min = pivot - rect.size * _Rect.m_Pivot;
    if (_PivotPoint)
        *_PivotPoint = pivot;
    return rect;
}
} // namespace engine
