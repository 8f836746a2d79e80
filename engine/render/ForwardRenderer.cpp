#include "engine/render/ForwardRenderer.h"

#include "engine/core/Bounds.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameProfiler.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine
{
namespace
{
const bool s_Installed = []
{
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

// The sky's passes: behind the geometry (depth test at the far plane), or first, over nothing.
constexpr int c_SkyBehindPass = 0;
constexpr int c_SkyFirstPass = 1;

// Covers the screen; its corners sit at the far plane in the sky's vertex stage.
const Mesh& SkyTriangle()
{
    static const std::unique_ptr<Mesh> s_Triangle = []
    {
        auto mesh = std::make_unique<Mesh>();
        mesh->SetName("sky triangle");
        mesh->SetVertices({{-1.0f, -1.0f, 0.0f}, {3.0f, -1.0f, 0.0f}, {-1.0f, 3.0f, 0.0f}});
        mesh->SetTriangles({0, 1, 2});
        return mesh;
    }();
    return *s_Triangle;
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
    FrameProfiler::Scope profile("sky");
    const RenderSettings& settings = RenderSettings::GetActive();
    s_Sky.SetMatrix("_SkyInverseViewProjection", glm::inverse(_ViewProjection));
    s_Sky.SetColor("_SkyTop", settings.m_SkyTopColor);
    s_Sky.SetColor("_SkyHorizon", settings.m_SkyHorizonColor);
    s_Sky.SetColor("_SkyGround", settings.m_SkyGroundColor);
    s_Sky.SetFloat("_SunGlow", settings.m_SunGlow);
    // At the far plane with the depth test: only pixels no geometry has covered are shaded.
    // A target without a depth buffer cannot tell, so there the sky goes first and everything
    // is drawn over it.
    const RenderTexture* target = _Camera.GetTargetTexture().get();
    const int pass = target && !target->HasDepthBuffer() ? c_SkyFirstPass : c_SkyBehindPass;
    Graphics::DrawMesh(SkyTriangle(), glm::mat4(1.0f), s_Sky, 0, pass, glm::mat4(1.0f), glm::mat4(1.0f));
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
    const bool sky = _Camera.m_ClearFlags == CameraClearFlags::SKYBOX && !s_SkipSky;
    const RenderTexture* target = _Camera.GetTargetTexture().get();
    const bool skyFirst = target && !target->HasDepthBuffer();
    if (sky && skyFirst)
        DrawSky(_Camera, viewProjection);

    // Opaque draws nearest first, so the depth test spares the pixels hidden behind them; blended
    // ones after the sky, farthest first, so each blends over what lies behind it.
    const glm::vec3 eye = _Camera.GetTransform().GetPosition();
    std::vector<Draw> opaque;
    std::vector<Draw> blended;
    for (MeshRenderer* renderer : scene->FindComponents<MeshRenderer>())
    {
        if (s_SkipMeshes || !renderer->IsEnabled() ||
            !_Camera.m_CullingMask.Contains(renderer->GetGameObject().GetLayer()))
            continue;
        const Mesh* mesh = renderer->GetMesh();
        if (!mesh)
            continue;
        const Bounds bounds = renderer->GetBounds();
        if (!IsVisible(bounds, viewProjection))
            continue;
        const glm::vec3 offset = bounds.center - eye;
        const float distance = glm::dot(offset, offset);
        const auto& materials = renderer->GetSharedMaterials();
        const int count = std::min(static_cast<int>(materials.size()), mesh->GetSubMeshCount());
        for (int subMesh = 0; subMesh < count; ++subMesh)
            if (Material* material = materials[static_cast<size_t>(subMesh)].get();
                material && ResolveShader(*material))
            {
                const Shader::Pass* pass = material->GetShader()->GetPass(0);
                const bool blends = pass && pass->state.blend;
                (blends ? blended : opaque).push_back({distance, renderer, mesh, material, subMesh});
            }
        ++s_LastDrawn;
    }
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const Draw& _A, const Draw& _B) { return _A.distance < _B.distance; });
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Draw& _A, const Draw& _B) { return _A.distance > _B.distance; });
    {
        FrameProfiler::Scope profile("opaque meshes");
        for (const Draw& draw : opaque)
            Graphics::DrawMesh(*draw.mesh, draw.renderer->GetTransform().GetLocalToWorldMatrix(), *draw.material,
                               draw.subMesh, 0, view, projection);
    }
    if (sky && !skyFirst)
        DrawSky(_Camera, viewProjection);
    {
        FrameProfiler::Scope profile("blended meshes");
        for (const Draw& draw : blended)
            Graphics::DrawMesh(*draw.mesh, draw.renderer->GetTransform().GetLocalToWorldMatrix(), *draw.material,
                               draw.subMesh, 0, view, projection);
    }
    FrameProfiler::Scope profile("particles");
    ParticleSystem::DrawAll(_Camera, *scene, view, projection);
}
} // namespace engine
