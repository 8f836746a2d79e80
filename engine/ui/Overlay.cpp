/*
 * Passes labels to the renderer between BeginPass and EndPass, and keeps them until the next
 * BeginPass.
 */
#include "engine/ui/Overlay.h"

#include "engine/ui/UIRenderer.h"

namespace engine
{
void Overlay::BeginPass(UIRenderer* _Renderer)
{
    s_Renderer = _Renderer;
    s_Labels.clear();
}

void Overlay::EndPass() { s_Renderer = nullptr; }

void Overlay::DrawLabel(const glm::vec4& _Rect, const std::string& _Text, const TextStyle& _Style)
{
    if (!s_Renderer)
        return;
    // The renderer gets a reference into s_Labels, which a later push_back may invalidate.
    s_Labels.push_back({_Rect, _Text, _Style});
    s_Renderer->DrawOverlayLabel(s_Labels.back());
}
} // namespace engine
