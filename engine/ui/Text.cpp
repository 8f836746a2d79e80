/*
 * Registers the label component as "Text", lists its own fields beside those shared by graphics,
 * and passes drawing on to the renderer.
 */
#include "engine/ui/Text.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/TextMeshCache.h"
#include "engine/ui/UIRenderer.h"

ENGINE_REGISTER_COMPONENT(engine::Text, "Text")

namespace engine
{
void Text::DeclareFields(Fields<Text>& _F)
{
    DeclareGraphicFields(_F);
    _F.Add("m_Text", &Text::m_Text)
        .Add("m_Font", &Text::m_Font)
        .Add("m_Bold", &Text::m_Bold)
        .Add("m_FontSize", &Text::m_FontSize)
        .Add("m_Alignment", &Text::m_Alignment)
        .Add("m_LineSpacing", &Text::m_LineSpacing)
        .Add("m_Wrap", &Text::m_Wrap)
        .Add("m_OutlineColor", &Text::m_OutlineColor)
        .Add("m_OutlineWidth", &Text::m_OutlineWidth)
        .Add("m_ShadowColor", &Text::m_ShadowColor)
        .Add("m_ShadowOffset", &Text::m_ShadowOffset);
}

Text::Text() { m_RaycastTarget = false; }

// Defined here, where TextMeshCache.h is included: the header only forward declares the cache, and
// the unique_ptr needs the complete type to delete it.
Text::~Text() = default;

void Text::Draw(UIRenderer& _Renderer, const UINode& _Node) { _Renderer.DrawText(*this, _Node); }
} // namespace engine
