#include "engine/render/ForwardRenderer.h"

#include "engine/core/Bounds.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"

#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
const bool s_Installed = [] {
    Camera::SetSceneDrawer(&ForwardRenderer::DrawScene);
    return true;
}();

// Materials read from files without a GL context carry their shader's name only.
bool ResolveShader(Material& _Material)
{
    if (!_Material.GetShader())
        _Material.SetShader(Shader::Find(_Material.GetName()));
    return _Material.GetShader() != nullptr;
}
} // namespace

bool ForwardRenderer::IsVisible(const Bounds& _Bounds, const glm::mat4& _ViewProjection)
{
    // The six clip planes, row 3 plus or minus rows 0 to 2 of the matrix.
    const glm::mat4 m = glm::transpose(_ViewProjection);
    for (int row = 0; row < 3; ++row)
        for (float sign : {1.0f, -1.0f})
        {
            const glm::vec4 plane = m[3] + sign * m[row];
            const glm::vec3 n(plane);
            const float reach = glm::dot(glm::abs(n), _Bounds.extents);
            if (glm::dot(n, _Bounds.center) + plane.w < -reach)
                return false;
        }
    return true;
}

void ForwardRenderer::SetLightingGlobals(const Camera& _Camera)
{
    const RenderSettings& settings = RenderSettings::GetActive();
    const Light* light = Light::GetMain();
    if (light)
    {
        Shader::SetGlobalVector("_LightDirection", glm::vec4(light->GetDirectionToLight(), 1.0f));
        Shader::SetGlobalColor("_LightColor", glm::vec4(glm::vec3(light->m_Color) * light->m_Intensity, 1.0f));
    }
    else
    {
        Shader::SetGlobalVector("_LightDirection", glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
        Shader::SetGlobalColor("_LightColor", glm::vec4(0.0f));
    }
    Shader::SetGlobalColor("_AmbientSky", settings.m_AmbientSkyColor);
    Shader::SetGlobalColor("_AmbientGround", settings.m_AmbientGroundColor);
    Shader::SetGlobalVector("_WorldSpaceCameraPos", glm::vec4(_Camera.GetTransform().GetPosition(), 1.0f));
}

void ForwardRenderer::DrawSky(const Camera& _Camera, const glm::mat4& _ViewProjection)
{
    static Material s_Sky("Hidden/Sky");
    if (!s_Sky.GetShader())
        return;
    const RenderSettings& settings = RenderSettings::GetActive();
    s_Sky.SetMatrix("_SkyInverseViewProjection", glm::inverse(_ViewProjection));
    s_Sky.SetColor("_SkyTop", settings.m_SkyTopColor);
    s_Sky.SetColor("_SkyHorizon", settings.m_SkyHorizonColor);
    s_Sky.SetColor("_SkyGround", settings.m_SkyGroundColor);
    s_Sky.SetFloat("_SunGlow", settings.m_SunGlow);
    Graphics::Blit(nullptr, _Camera.GetTargetTexture().get(), s_Sky, 0);
}

void ForwardRenderer::DrawScene(Camera& _Camera)
{
    s_LastDrawn = 0;
    if (!_Camera.IsActiveAndEnabled())
        return;
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene)
        return;
    const glm::mat4 view = _Camera.GetWorldToCameraMatrix();
    const glm::mat4 projection = _Camera.GetProjectionMatrix();
    const glm::mat4 viewProjection = projection * view;
    SetLightingGlobals(_Camera);
    if (_Camera.m_ClearFlags == CameraClearFlags::SKYBOX)
        DrawSky(_Camera, viewProjection);

    for (MeshRenderer* renderer : scene->FindComponents<MeshRenderer>())
    {
        if (!renderer->IsEnabled() || !_Camera.m_CullingMask.Contains(renderer->GetGameObject().GetLayer()))
            continue;
        const Mesh* mesh = renderer->GetMesh();
        if (!mesh || !IsVisible(renderer->GetBounds(), viewProjection))
            continue;
        const glm::mat4& objectToWorld = renderer->GetTransform().GetLocalToWorldMatrix();
        const auto& materials = renderer->GetSharedMaterials();
        const int count = std::min(static_cast<int>(materials.size()), mesh->GetSubMeshCount());
        for (int subMesh = 0; subMesh < count; ++subMesh)
            if (Material* material = materials[static_cast<size_t>(subMesh)].get(); material && ResolveShader(*material))
                Graphics::DrawMesh(*mesh, objectToWorld, *material, subMesh, 0, view, projection);
        ++s_LastDrawn;
    }

    ParticleSystem::DrawAll(_Camera, *scene, view, projection);
}
} // namespace engine
