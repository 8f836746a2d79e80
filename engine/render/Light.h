#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine
{
// A directional light: shines along its transform's forward axis from infinitely far. The
// forward renderer uses one, the first enabled light on an active object of the active scene.
class Light : public Component
{
public:
    static void DeclareFields(Fields<Light>& _F);

    glm::vec4 m_Color{1.0f, 0.96f, 0.9f, 1.0f};
    float m_Intensity = 1.0f;
    // Soft shadows from this light, cast by the meshes that stand still inside a square of m_ShadowExtent world
    // units either side of the world origin (where levels stand), into a depth map of
    // m_ShadowResolution texels a side. m_ShadowStrength is the share of the light a shadow
    // takes away: 0 none, 1 all (ambient light still reaches shadowed surfaces).
    bool m_Shadows = false;
    float m_ShadowStrength = 0.7f;
    float m_ShadowExtent = 20.0f;
    int m_ShadowResolution = 1024;
    // Shapes smaller than this across (world units) cast no shadow: shots and sparks would
    // make the map be drawn again every frame.
    float m_ShadowMinCasterSize = 1.0f;

    // Unit vector from the lit surface towards the light (minus the forward axis).
    glm::vec3 GetDirectionToLight() const;
    // Null when the active scene has none.
    static Light* GetMain();
};
} // namespace engine
