/*
 * Lists the fields of Image, limits its fill amount and hands its drawing to the renderer.
 */
#include "engine/ui/Image.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UIRenderer.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(engine::Image, "Image")

namespace engine
{
void Image::DeclareFields(Fields<Image>& _F)
{
    // The fields inherited from Graphic go into the same list; the texture set by code is not
    // among them.
    DeclareGraphicFields(_F);
    _F.Add("m_Sprite", &Image::m_Sprite)
        .Add("m_CornerRadius", &Image::m_CornerRadius)
        .Add("m_OutlineWidth", &Image::m_OutlineWidth)
        .Add("m_Softness", &Image::m_Softness)
        .Add("m_Gradient", &Image::m_Gradient)
        .Add("m_FillMethod", &Image::m_FillMethod)
        .Add("m_FillAmount", &Image::m_FillAmount)
        .Add("m_FillOrigin", &Image::m_FillOrigin)
        .Add("m_FillClockwise", &Image::m_FillClockwise);
}

// NaN is the one float value unequal to itself, so the self-comparison catches it; std::clamp
// would return it unchanged, as both its comparisons would be false.
void Image::SetFillAmount(float _Amount)
{
    // NaN would show nothing or everything depending on the GPU; treat it as empty.
    m_FillAmount = _Amount == _Amount ? std::clamp(_Amount, 0.0f, 1.0f) : 0.0f;
}

void Image::Draw(UIRenderer& _Renderer, const UINode& _Node) { _Renderer.DrawImage(*this, _Node); }
} // namespace engine
