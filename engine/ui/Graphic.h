#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

#include <glm/vec4.hpp>

namespace engine
{
class UIRenderer;
struct UINode;

// Something a canvas draws: a colour, and whether the pointer can hit it. The tint is set at run
// time by a button that uses this graphic for its pressed look; it multiplies the colour when
// drawn and is never written back to it, so code that compares colours sees what it set.
class Graphic : public Component
{
public:
    glm::vec4 m_Color{1.0f};
    bool m_RaycastTarget = true;

    const glm::vec4& GetColor() const { return m_Color; }
    void SetColor(const glm::vec4& _Color) { m_Color = _Color; }
    const glm::vec4& GetTint() const { return m_Tint; }
    void SetTint(const glm::vec4& _Tint) { m_Tint = _Tint; }

    // Called by the renderer with the node's place on screen; GL is current.
    virtual void Draw(UIRenderer& _Renderer, const UINode& _Node) = 0;

protected:
    template <class C>
    static void DeclareGraphicFields(Fields<C>& _F)
    {
        _F.Add("m_Color", &Graphic::m_Color).Add("m_RaycastTarget", &Graphic::m_RaycastTarget);
    }

private:
    glm::vec4 m_Tint{1.0f};
};
} // namespace engine
