#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

#include <glm/vec4.hpp>

namespace engine
{
// The scene's ambient light and sky, one per scene (the first found is used; a scene without
// one renders with these defaults). Ambient light is a hemisphere: surfaces facing up get
// m_AmbientSkyColor, facing down m_AmbientGroundColor, blended between. The sky is drawn by
// cameras that clear with SKYBOX: a vertical gradient from the ground colour below the horizon
// through the horizon colour to the top colour overhead, with a glow around the light.
class RenderSettings : public Component
{
public:
    static void DeclareFields(Fields<RenderSettings>& _F);

    glm::vec4 m_AmbientSkyColor{0.42f, 0.46f, 0.55f, 1.0f};
    glm::vec4 m_AmbientGroundColor{0.22f, 0.2f, 0.18f, 1.0f};
    glm::vec4 m_SkyTopColor{0.2f, 0.42f, 0.78f, 1.0f};
    glm::vec4 m_SkyHorizonColor{0.72f, 0.83f, 0.93f, 1.0f};
    glm::vec4 m_SkyGroundColor{0.36f, 0.36f, 0.38f, 1.0f};
    // Strength of the glow around the light in the sky; 0 for none.
    float m_SunGlow = 0.6f;
    // A ground plane at m_GroundHeight reaching to the horizon, drawn with the sky where no
    // geometry is: m_GroundColor lit as an upward floor, fading into the horizon colour over
    // m_GroundFogDistance world units from the camera. Off: below the horizon the sky fades
    // to m_SkyGroundColor.
    bool m_Ground = false;
    glm::vec4 m_GroundColor{0.48f, 0.56f, 0.42f, 1.0f};
    float m_GroundHeight = 0.0f;
    float m_GroundFogDistance = 120.0f;

    // The active scene's settings; the defaults when it has none.
    static const RenderSettings& GetActive();
};
} // namespace engine
