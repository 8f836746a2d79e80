#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace engine
{
struct TextMeshCache;

// A text label in a system font, drawn at the pixel size its canvas needs, with an optional
// outline and drop shadow. Labels are not hit by the pointer unless asked for.
class Text : public Graphic
{
public:
    static void DeclareFields(Fields<Text>& _F);

    Text();
    ~Text() override;

    std::string m_Text;
    std::string m_Font = "DejaVu Sans";
    bool m_Bold = false;
    // Canvas units: the height of a line em.
    float m_FontSize = 40.0f;
    TextAnchor m_Alignment = TextAnchor::MIDDLE_CENTER;
    float m_LineSpacing = 1.0f;
    bool m_Wrap = false;
    glm::vec4 m_OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Canvas units; zero draws no outline.
    float m_OutlineWidth = 0.0f;
    glm::vec4 m_ShadowColor{0.0f, 0.0f, 0.0f, 0.35f};
    // Canvas units, y up; zero draws no shadow.
    glm::vec2 m_ShadowOffset{0.0f, 0.0f};

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string _Text) { m_Text = std::move(_Text); }

    void Draw(UIRenderer& _Renderer, const UINode& _Node) override;

private:
    friend class UIRenderer;

    std::unique_ptr<TextMeshCache> m_MeshCache;
};
} // namespace engine
