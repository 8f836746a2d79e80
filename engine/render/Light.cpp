/*
 * Lists a directional light's settings by field name, turns the transform's forward axis into a
 * direction towards the light, and finds the light to use by searching the active scene anew on
 * each call, so nothing is cached between calls.
 */
#include "engine/render/Light.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER_COMPONENT(engine::Light, "Light")

namespace engine
{
void Light::DeclareFields(Fields<Light>& _F)
{
    _F.Add("m_Color", &Light::m_Color)
        .Add("m_Intensity", &Light::m_Intensity)
        .Add("m_Shadows", &Light::m_Shadows)
        .Add("m_ShadowStrength", &Light::m_ShadowStrength)
        .Add("m_ShadowExtent", &Light::m_ShadowExtent)
        .Add("m_ShadowResolution", &Light::m_ShadowResolution)
        .Add("m_ShadowMinCasterSize", &Light::m_ShadowMinCasterSize);
}

glm::vec3 Light::GetDirectionToLight() const { return -glm::normalize(GetTransform().Forward()); }

Light* Light::GetMain()
{
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene)
        return nullptr;
    // The scene's listing order decides between several enabled lights.
    for (Light* light : scene->FindComponents<Light>())
        if (light->IsEnabled())
            return light;
    return nullptr;
}
} // namespace engine
