#pragma once

#include "engine/render/SkyGrid.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine
{
class Camera;
class Material;
class Mesh;
class MeshRenderer;
class Scene;
struct Bounds;

// Draws the scene for a camera: installed as the cameras' scene drawer at start-up. For an
// enabled camera on an active object it sets the lighting globals (see Standard.glsl), then
// draws every enabled MeshRenderer on an active object whose layer is in the camera's culling
// mask and whose bounds meet the view: the sky (when the camera clears with SKYBOX; see
// SkyGoesFirst), the opaque ones grouped by program and nearest first in a group, then the
// blended ones farthest first, then the particle systems. A disabled camera draws nothing of the
// scene: rendering it only clears its target and runs its command lists.
//
// When the main light casts shadows, its shadow casters (shapes that stand still: a collider
// and no rigid body, at least m_ShadowMinCasterSize across) are drawn into a shadow map first,
// again only where one of them moved, and surface shaders that have a pass 1 are drawn with it:
// their form that samples the map.
class ForwardRenderer
{
public:
    static void DrawScene(Camera& _Camera);

    // The lighting globals for this camera, from the active scene's light and RenderSettings.
    static void SetLightingGlobals(const Camera& _Camera);

    // Renderers drawn for the last camera (one count per renderer, not per sub-mesh).
    static int GetLastDrawnRendererCount() { return s_LastDrawn; }

    // False when the box lies wholly outside the view of this view-projection matrix.
    static bool IsVisible(const Bounds& _Bounds, const glm::mat4& _ViewProjection);

    // Profiling aids (bench/BenchFrame): leave the sky, the meshes or the shadows out of every
    // frame.
    static void SetSkipped(bool _Sky, bool _Meshes, bool _Shadows)
    {
        s_SkipSky = _Sky;
        s_SkipMeshes = _Meshes;
        s_SkipShadows = _Shadows;
    }

    // The sky's colour worked out by every pixel even where the grid's points would do (see
    // Sky.glsl): the exact form, to compare the cheap one with.
    static void SetSkyPerPixel(bool _PerPixel) { s_SkyPerPixel = _PerPixel; }
    // Skies drawn since start-up, and how many of them were worked out per pixel.
    static int64_t GetSkyDraws() { return s_SkyDraws; }
    static int64_t GetSkyPerPixelDraws() { return s_SkyPerPixelDraws; }

private:
    struct Draw
    {
        float distance;
        const MeshRenderer* renderer;
        const Mesh* mesh;
        const Material* material;
        int subMesh;
        int pass;
        // The program it binds, numbered in the order they were first met this frame.
        int group;
    };

public:
    // Draws the main light's shadow casters into its shadow map and sets the shadow globals
    // (see Standard.glsl); with no shadows, globals that read lit everywhere. The render step's
    // "Shadows" pass, once a frame before anything else is drawn.
    static void RenderShadows(Scene& _Scene);
    // How many times the shadow map has been drawn since start-up (it is kept while its casters
    // stand still).
    static int GetShadowMapDraws() { return s_ShadowMapDraws; }
    // Texels of the shadow map drawn since start-up: a moving caster redraws only those it
    // leaves and reaches.
    static int64_t GetShadowMapTexelsDrawn() { return s_ShadowMapTexels; }

    // The camera's target will be covered by the sky wherever the scene leaves it (see
    // Camera::SetSkyCoverage).
    static bool DrawsSky(const Camera& _Camera);

private:
    struct Caster
    {
        const Mesh* mesh;
        glm::mat4 objectToWorld;
        // The map's texels it can cover, from .xy up to .zw.
        glm::ivec4 footprint;
    };
    static std::vector<glm::ivec4> ChangedTexels(const std::vector<Caster>& _Before, const std::vector<Caster>& _After,
                                                 int _Resolution);
    static Material& SkyMaterial();
    static SkyGrid::Plan PlanSky(const Camera& _Camera, const glm::mat4& _ViewProjection);
    static bool SkyGoesFirst(const Camera& _Camera, const SkyGrid::Plan& _Plan);
    static void DrawSky(const Camera& _Camera, const glm::mat4& _ViewProjection, const SkyGrid::Plan& _Plan);

    static inline int s_LastDrawn = 0;
    static inline bool s_SkipSky = false;
    static inline bool s_SkyPerPixel = false;
    static inline int64_t s_SkyDraws = 0;
    static inline int64_t s_SkyPerPixelDraws = 0;
    // The light casts shadows this frame: surface shaders draw their shadowed pass.
    static inline bool s_Shadows = false;
    static inline uint64_t s_ShadowsFrame = 0;
    static inline int s_ShadowMapDraws = 0;
    static inline int64_t s_ShadowMapTexels = 0;
    static inline bool s_SkipMeshes = false;
    static inline bool s_SkipShadows = false;
};
} // namespace engine
