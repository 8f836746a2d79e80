#include "engine/render/ForwardRenderer.h"

#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameProfiler.h"
#include "engine/render/GLCached.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SkyGrid.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace engine
{
namespace
{
const bool s_Installed = []
{
    Camera::SetSceneDrawer(&ForwardRenderer::DrawScene);
    Camera::SetSkyCoverage(&ForwardRenderer::DrawsSky);
    // Before the window is cleared: drawing the map in the middle of the window's drawing would
    // make llvmpipe finish the window's part so far and start it again.
    RenderPipeline::AddPass("Shadows", RenderPipeline::c_ShadowsOrder,
                            []
                            {
                                if (Scene* scene = SceneManager::GetActiveScene())
                                    ForwardRenderer::RenderShadows(*scene);
                            });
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
// A surface shader's pass 1, where it has one, is its form that receives the sun's shadows.
constexpr int c_ShadowedPass = 1;

// Stands in for the shadow map when the light casts none: every look-up reads lit.
const std::shared_ptr<ShadowMap>& NoShadowMap()
{
    static GLCached<ShadowMap> s_None([] { return std::make_shared<ShadowMap>(1); });
    return s_None.Get();
}

// The texels of a map of _Resolution a side that a box in the world can cover, from .xy up to
// .zw, with a texel to spare; empty (.z <= .x) when it misses the map.
glm::ivec4 Footprint(const Bounds& _Bounds, const glm::mat4& _LightViewProjection, int _Resolution)
{
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        const glm::vec4 clip = _LightViewProjection * glm::vec4(_Bounds.center + sign * _Bounds.extents, 1.0f);
        const glm::vec2 texel = (glm::vec2(clip) * 0.5f + 0.5f) * static_cast<float>(_Resolution);
        low = glm::min(low, texel);
        high = glm::max(high, texel);
    }
    const glm::ivec2 from = glm::clamp(glm::ivec2(glm::floor(low)) - 1, 0, _Resolution);
    const glm::ivec2 to = glm::clamp(glm::ivec2(glm::ceil(high)) + 1, 0, _Resolution);
    return {from, to};
}

bool Overlap(const glm::ivec4& _A, const glm::ivec4& _B)
{
    return _A.x < _B.z && _B.x < _A.z && _A.y < _B.w && _B.y < _A.w;
}
} // namespace

// The parts of the map that differ between a map of _Before and one of _After: the footprints
// of casters that went, came or moved, overlapping ones joined. The whole map once they cover
// half of it: one pass is then cheaper than several.
std::vector<glm::ivec4> ForwardRenderer::ChangedTexels(const std::vector<Caster>& _Before,
                                                       const std::vector<Caster>& _After, int _Resolution)
{
    auto same = [](const Caster& _A, const Caster& _B)
    { return _A.mesh == _B.mesh && _A.objectToWorld == _B.objectToWorld; };
    std::vector<glm::ivec4> boxes;
    for (const auto* from : {&_Before, &_After})
    {
        const auto& other = from == &_Before ? _After : _Before;
        for (size_t i = 0; i < from->size(); ++i)
        {
            const Caster& caster = (*from)[i];
            // The scene's order is kept from frame to frame: a caster is nearly always where it was.
            const bool kept =
                (i < other.size() && same(caster, other[i])) ||
                std::any_of(other.begin(), other.end(), [&](const Caster& _O) { return same(caster, _O); });
            if (caster.footprint.z > caster.footprint.x && caster.footprint.w > caster.footprint.y && !kept)
                boxes.push_back(caster.footprint);
        }
    }
    // Join overlapping boxes until none overlap, so no texel is drawn twice.
    for (bool joined = true; joined;)
    {
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i)
            for (size_t j = i + 1; j < boxes.size() && !joined; ++j)
                if (Overlap(boxes[i], boxes[j]))
                {
                    boxes[i] =
                        glm::ivec4(glm::min(glm::ivec2(boxes[i]), glm::ivec2(boxes[j])),
                                   glm::max(glm::ivec2(boxes[i].z, boxes[i].w), glm::ivec2(boxes[j].z, boxes[j].w)));
                    boxes.erase(boxes.begin() + static_cast<long>(j));
                    joined = true;
                }
    }
    int64_t area = 0;
    for (const glm::ivec4& box : boxes)
        area += static_cast<int64_t>(box.z - box.x) * (box.w - box.y);
    if (area * 2 > static_cast<int64_t>(_Resolution) * _Resolution)
        return {glm::ivec4(0, 0, _Resolution, _Resolution)};
    return boxes;
}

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

Material& ForwardRenderer::SkyMaterial()
{
    static GLCached<Material> s_SkyMaterial([] { return std::make_shared<Material>("Hidden/Sky"); });
    return *s_SkyMaterial;
}

bool ForwardRenderer::DrawsSky(const Camera& _Camera)
{
    // The same tests DrawScene makes before it draws the sky; pass 0 then covers every pixel
    // left at the far plane, pass 1 every pixel.
    return _Camera.m_ClearFlags == CameraClearFlags::SKYBOX && !s_SkipSky && _Camera.IsActiveAndEnabled() &&
           SceneManager::GetActiveScene() && SkyMaterial().GetShader() && SkyMaterial().GetShader()->IsValid();
}

SkyGrid::Plan ForwardRenderer::PlanSky(const Camera& _Camera, const glm::mat4& _ViewProjection)
{
    const RenderSettings& settings = RenderSettings::GetActive();
    const Light* light = Light::GetMain();
    const float glow = light ? settings.m_SunGlow * light->m_Intensity *
                                   std::max({light->m_Color.r, light->m_Color.g, light->m_Color.b})
                             : 0.0f;
    const RenderTexture* target = _Camera.GetTargetTexture().get();
    SkyGrid::Plan plan =
        SkyGrid::MakePlan(glm::inverse(_ViewProjection), light ? light->GetDirectionToLight() : glm::vec3(0.0f), glow,
                          target ? target->GetHeight() : Screen::GetHeight());
    plan.perPixel = plan.perPixel || s_SkyPerPixel;
    return plan;
}

bool ForwardRenderer::SkyGoesFirst(const Camera& _Camera, const SkyGrid::Plan& _Plan)
{
    // The gradient costs a pixel no more than the depth test that would spare it, so it is drawn
    // first over the whole screen and the scene over it. The pixels of the exact form cost more:
    // it goes behind the geometry at the far plane with the depth test, where only the pixels
    // nothing covers are shaded; except into a target without a depth buffer, which cannot tell.
    const RenderTexture* target = _Camera.GetTargetTexture().get();
    return !_Plan.perPixel || (target && !target->HasDepthBuffer());
}

void ForwardRenderer::DrawSky(const Camera& _Camera, const glm::mat4& _ViewProjection, const SkyGrid::Plan& _Plan)
{
    Material& s_Sky = SkyMaterial();
    if (!s_Sky.GetShader())
        return;
    FrameProfiler::Scope profile("sky");
    const RenderSettings& settings = RenderSettings::GetActive();
    s_Sky.SetMatrix("_SkyInverseViewProjection", glm::inverse(_ViewProjection));
    s_Sky.SetColor("_SkyTop", settings.m_SkyTopColor);
    s_Sky.SetColor("_SkyHorizon", settings.m_SkyHorizonColor);
    s_Sky.SetColor("_SkyGround", settings.m_SkyGroundColor);
    s_Sky.SetFloat("_SunGlow", settings.m_SunGlow);
    s_Sky.SetVector("_Ground", glm::vec4(settings.m_Ground ? 1.0f : 0.0f, settings.m_GroundHeight,
                                         1.0f / std::max(settings.m_GroundFogDistance, 1e-3f), 0.0f));
    s_Sky.SetColor("_GroundColor", settings.m_GroundColor);
    s_Sky.SetFloat("_SkyPerPixel", _Plan.perPixel ? 1.0f : 0.0f);
    const int pass = SkyGoesFirst(_Camera, _Plan) ? c_SkyFirstPass : c_SkyBehindPass;
    ++s_SkyDraws;
    s_SkyPerPixelDraws += _Plan.perPixel ? 1 : 0;
    Graphics::DrawMesh(SkyGrid::GetMesh(_Plan.rows), glm::mat4(1.0f), s_Sky, 0, pass, glm::mat4(1.0f), glm::mat4(1.0f));
}

void ForwardRenderer::RenderShadows(Scene& _Scene)
{
    s_ShadowsFrame = Time::GetFramesBegun();
    const Light* light = Light::GetMain();
    if (!light || !light->m_Shadows || light->m_ShadowStrength <= 0.0f || s_SkipShadows)
    {
        Shader::SetGlobalTexture("_ShadowMap", NoShadowMap());
        Shader::SetGlobalMatrix("_ShadowMatrix", glm::mat4(0.0f));
        Shader::SetGlobalVector("_ShadowParams", glm::vec4(0.0f));
        s_Shadows = false;
        return;
    }
    FrameProfiler::Scope profile("shadows");
    static std::shared_ptr<ShadowMap> s_Map;
    // What the map shows: its view and its casters.
    static glm::mat4 s_MapViewProjection;
    static std::vector<Caster> s_MapCasters;
    static const Subscription s_Release = GLContext::onRelease.Listen(
        []
        {
            s_Map.reset();
            s_MapCasters.clear();
        });
    const int resolution = std::clamp(light->m_ShadowResolution, 64, 4096);
    static GLCached<Material> s_CasterMaterial([] { return std::make_shared<Material>("Hidden/ShadowCaster"); });
    Material& s_Caster = *s_CasterMaterial;
    s_Shadows = s_Caster.GetShader() != nullptr;
    if (!s_Shadows)
        return;

    // An orthographic view down the light over a square about the world origin, deep enough
    // for every caster in it.
    const float extent = std::max(light->m_ShadowExtent, 1.0f);
    const glm::vec3 toLight = light->GetDirectionToLight();
    const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 lightView = glm::lookAt(toLight * extent * 4.0f, glm::vec3(0.0f), up);
    const glm::mat4 lightProjection = glm::ortho(-extent, extent, -extent, extent, 0.0f, extent * 8.0f);
    const glm::mat4 lightViewProjection = lightProjection * lightView;

    // The casters are the shapes that stand still (a collider, no rigid body) and are not
    // small: the map is drawn again only where one of them moves, appears or goes, so in most
    // frames no pass is spent on it and nothing waits for one; a scenery mover redraws the
    // texels under it only.
    std::vector<Caster> casters;
    for (MeshRenderer* renderer : _Scene.FindComponents<MeshRenderer>())
    {
        const Mesh* mesh = renderer->GetMesh();
        const GameObject& object = renderer->GetGameObject();
        if (!renderer->IsEnabled() || !mesh || !object.GetComponent<Collider>() || object.GetComponent<Rigidbody>())
            continue;
        const Bounds bounds = renderer->GetBounds();
        const glm::vec3 size = bounds.GetSize();
        if (std::max({size.x, size.y, size.z}) < light->m_ShadowMinCasterSize ||
            !IsVisible(bounds, lightViewProjection))
            continue;
        casters.push_back({mesh, renderer->GetTransform().GetLocalToWorldMatrix(),
                           Footprint(bounds, lightViewProjection, resolution)});
    }
    std::vector<glm::ivec4> boxes;
    if (!s_Map || s_Map->GetWidth() != resolution || lightViewProjection != s_MapViewProjection)
        boxes.emplace_back(0, 0, resolution, resolution);
    else
        boxes = ChangedTexels(s_MapCasters, casters, resolution);
    if (!boxes.empty())
    {
        if (!s_Map || s_Map->GetWidth() != resolution)
            s_Map = std::make_shared<ShadowMap>(resolution);
        RenderTexture* target = Graphics::GetRenderTarget();
        // Slope-scaled offset keeps lit faces from shadowing themselves.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        for (const glm::ivec4& box : boxes)
        {
            s_Map->BeginCasters(box);
            for (const Caster& caster : casters)
                if (Overlap(caster.footprint, box))
                    for (int subMesh = 0; subMesh < caster.mesh->GetSubMeshCount(); ++subMesh)
                        Graphics::DrawMesh(*caster.mesh, caster.objectToWorld, s_Caster, subMesh, 0, lightView,
                                           lightProjection);
            s_Map->EndCasters();
            s_ShadowMapTexels += static_cast<int64_t>(box.z - box.x) * (box.w - box.y);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        Graphics::SetRenderTarget(target);
        ++s_ShadowMapDraws;
    }
    s_MapViewProjection = lightViewProjection;
    s_MapCasters = std::move(casters);

    // From world space to the map's texture coordinates and depth.
    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    const float texel = 1.0f / static_cast<float>(resolution);
    Shader::SetGlobalTexture("_ShadowMap", s_Map);
    Shader::SetGlobalMatrix("_ShadowMatrix", toTexture * lightViewProjection);
    // Strength, one texel in map units, a depth bias of a texel's worth, and an offset along
    // the normal of a texel in world units.
    Shader::SetGlobalVector("_ShadowParams", glm::vec4(std::clamp(light->m_ShadowStrength, 0.0f, 1.0f), texel,
                                                       texel * 0.5f / 8.0f, 2.0f * extent * texel));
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
    // Drawn by the render step's first pass, before any target is cleared; a camera rendered on
    // its own draws them itself.
    if (s_ShadowsFrame != Time::GetFramesBegun())
        RenderShadows(*scene);
    const bool sky = _Camera.m_ClearFlags == CameraClearFlags::SKYBOX && !s_SkipSky;
    const SkyGrid::Plan skyPlan = sky ? PlanSky(_Camera, viewProjection) : SkyGrid::Plan{};
    const bool skyFirst = SkyGoesFirst(_Camera, skyPlan);
    if (sky && skyFirst)
        DrawSky(_Camera, viewProjection, skyPlan);

    // Opaque draws grouped by the program they bind, each group nearest first, so the depth test
    // spares the pixels hidden behind them: a draw that changes program costs llvmpipe's main
    // thread a new state to check, where the depth test saves little (the arena's meshes overlap
    // by a few per cent). Groups go in the order their first draw was found, so the order is the
    // same from run to run. Blended ones after the sky, farthest first, so each blends over what
    // lies behind it.
    const glm::vec3 eye = _Camera.GetTransform().GetPosition();
    std::vector<Draw> opaque;
    std::vector<Draw> blended;
    std::vector<const Shader::Pass*> forms;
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
                const Shader& shader = *material->GetShader();
                const int passIndex = s_Shadows && shader.HasPass(c_ShadowedPass) ? c_ShadowedPass : 0;
                const Shader::Pass* pass = shader.GetPass(passIndex);
                const bool blends = pass && pass->state.blend;
                const Shader::Pass* form = shader.GetPass(passIndex, material->GetVariants());
                const auto seen = std::find(forms.begin(), forms.end(), form);
                const int group = static_cast<int>(seen - forms.begin());
                if (seen == forms.end())
                    forms.push_back(form);
                (blends ? blended : opaque).push_back({distance, renderer, mesh, material, subMesh, passIndex, group});
            }
        ++s_LastDrawn;
    }
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const Draw& _A, const Draw& _B)
                     { return _A.group != _B.group ? _A.group < _B.group : _A.distance < _B.distance; });
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Draw& _A, const Draw& _B) { return _A.distance > _B.distance; });
    {
        FrameProfiler::Scope profile("opaque meshes");
        for (const Draw& draw : opaque)
            Graphics::DrawMesh(*draw.mesh, draw.renderer->GetTransform().GetLocalToWorldMatrix(), *draw.material,
                               draw.subMesh, draw.pass, view, projection);
    }
    if (sky && !skyFirst)
        DrawSky(_Camera, viewProjection, skyPlan);
    {
        FrameProfiler::Scope profile("blended meshes");
        for (const Draw& draw : blended)
            Graphics::DrawMesh(*draw.mesh, draw.renderer->GetTransform().GetLocalToWorldMatrix(), *draw.material,
                               draw.subMesh, draw.pass, view, projection);
    }
    FrameProfiler::Scope profile("particles");
    ParticleSystem::DrawAll(_Camera, *scene, view, projection);
}
} // namespace engine
