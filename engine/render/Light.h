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

    // Unit vector from the lit surface towards the light (minus the forward axis).
    glm::vec3 GetDirectionToLight() const;
    // Null when the active scene has none.
    static Light* GetMain();
};
} // namespace engine
