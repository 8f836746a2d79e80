/*
 * Lists the fields of the scene's ambient light and sky settings, and finds the settings in force.
 * GetActive searches the active scene on each call and keeps no result, so a change of scene or
 * component shows at the next call.
 */
#include "engine/render/RenderSettings.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

ENGINE_REGISTER_COMPONENT(engine::RenderSettings, "RenderSettings")

namespace engine
{
void RenderSettings::DeclareFields(Fields<RenderSettings>& _F)
{
    _F.Add("m_AmbientSkyColor", &RenderSettings::m_AmbientSkyColor)
        .Add("m_AmbientGroundColor", &RenderSettings::m_AmbientGroundColor)
        .Add("m_SkyTopColor", &RenderSettings::m_SkyTopColor)
        .Add("m_SkyHorizonColor", &RenderSettings::m_SkyHorizonColor)
        .Add("m_SkyGroundColor", &RenderSettings::m_SkyGroundColor)
        .Add("m_SunGlow", &RenderSettings::m_SunGlow)
        .Add("m_Ground", &RenderSettings::m_Ground)
        .Add("m_GroundColor", &RenderSettings::m_GroundColor)
        .Add("m_GroundHeight", &RenderSettings::m_GroundHeight)
        .Add("m_GroundFogDistance", &RenderSettings::m_GroundFogDistance);
}

const RenderSettings& RenderSettings::GetActive()
{
    // One shared instance with the initial values from the class, so a caller always gets a valid
    // reference. A reference to a scene's own settings lasts only as long as that component.
    static const RenderSettings s_Defaults;
    if (Scene* scene = SceneManager::GetActiveScene())
        if (RenderSettings* settings = scene->FindComponent<RenderSettings>())
            return *settings;
    return s_Defaults;
}
} // namespace engine
