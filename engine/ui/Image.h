#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine
{
class Texture;

enum class FillMethod
{
    NONE,
    HORIZONTAL,
    VERTICAL,
    RADIAL
};

// A rectangle of colour, optionally textured by a sprite, with rounded corners, an outline-only
// look and a soft edge drawn by distance to the shape (crisp at any scale). A fill method shows
// only the m_FillAmount share of it: from the left (origin 0) or right (1), from the bottom (0)
// or top (1), or as a pie swept from the bottom (0), right (1), top (2) or left (3).
class Image : public Graphic
{
public:
    static void DeclareFields(Fields<Image>& _F);

    SpritePath m_Sprite;
    // Canvas units; half the shorter side or more makes a pill or a circle.
    float m_CornerRadius = 0.0f;
    // Canvas units; zero fills the shape, more draws only a ring of that width inside its edge.
    float m_OutlineWidth = 0.0f;
    // Canvas units of extra edge blur: shadows and glows.
    float m_Softness = 0.0f;
    // Shading from bottom to top: the top is lighter and the bottom darker by this share.
    float m_Gradient = 0.0f;
    FillMethod m_FillMethod = FillMethod::NONE;
    float m_FillAmount = 1.0f;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;

    float GetFillAmount() const { return m_FillAmount; }
    // Clamped to [0, 1].
    void SetFillAmount(float _Amount);

    // A texture set by code wins over the sprite file.
    void SetTexture(std::shared_ptr<const Texture> _Texture) { m_Texture = std::move(_Texture); }
    const std::shared_ptr<const Texture>& GetTexture() const { return m_Texture; }

    void Draw(UIRenderer& _Renderer, const UINode& _Node) override;

private:
    std::shared_ptr<const Texture> m_Texture;
};
} // namespace engine

ENGINE_ENUM_NAMES(engine::FillMethod, {"NONE", engine::FillMethod::NONE},
                  {"HORIZONTAL", engine::FillMethod::HORIZONTAL}, {"VERTICAL", engine::FillMethod::VERTICAL},
                  {"RADIAL", engine::FillMethod::RADIAL})
