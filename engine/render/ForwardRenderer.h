#pragma once

#include <glm/mat4x4.hpp>

namespace engine
{
class Camera;
struct Bounds;

// Draws the scene for a camera: installed as the cameras' scene drawer at start-up. For an
// enabled camera on an active object it sets the lighting globals (see Standard.glsl), paints
// the sky when the camera clears with SKYBOX, draws every enabled MeshRenderer on an active
// object whose layer is in the camera's culling mask and whose bounds meet the view, then the
// particle systems. A disabled camera draws nothing of the scene: rendering it only clears its
// target and runs its command lists.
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

private:
    static void DrawSky(const Camera& _Camera, const glm::mat4& _ViewProjection);

    static inline int s_LastDrawn = 0;
};
} // namespace engine
