#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/assets/FieldTraits.h"
#include "engine/core/Component.h"
#include "engine/core/Ray.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine
{
class CommandList;
class RenderTexture;

enum class CameraClearFlags
{
    SOLID_COLOR = 0,
    DEPTH = 1,
    NOTHING = 2,
    // Clears like SOLID_COLOR, then the scene drawer paints the sky gradient (RenderSettings).
    SKYBOX = 3
};

// A view of the scene. The camera looks along its transform's +z with +y up; world +x of an
// unrotated camera is on the right of the screen. The view matrix is diag(1, 1, -1) times the
// inverse of the camera's placement (scale ignored), i.e. GL's camera space looking down -z.
// That mirror flips winding: front faces are clockwise on screen (RenderState sets
// glFrontFace(GL_CW); a triangle (a, b, c) faces where cross(b - a, c - a) points).
//
// Screen points are pixels with the origin at the bottom left, over the target texture if
// there is one, else over the Screen. The depth of a screen point is the distance in world
// units along the camera's forward axis.
//
// Disabled, a camera renders nothing by itself, but Render() still draws into its target and
// runs its command lists (the painting library's render camera works so).
class Camera : public Component
{
public:
    static void DeclareFields(Fields<Camera>& _F);

    bool m_Orthographic = false;
    // Vertical, degrees.
    float m_FieldOfView = 60.0f;
    // Half the view's height in world units.
    float m_OrthographicSize = 5.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;
    // Moves the view off its axis, in fractions of its width and height (0.1 in y: the picture
    // shows what lay a tenth of its height higher), while the camera still faces where it faces.
    glm::vec2 m_LensShift{0.0f, 0.0f};
    CameraClearFlags m_ClearFlags = CameraClearFlags::SOLID_COLOR;
    glm::vec4 m_BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    LayerMask m_CullingMask;
    // Cameras render in increasing depth.
    float m_Depth = 0.0f;
    // Kept for scene files; this engine does no occlusion culling.
    bool m_UseOcclusionCulling = true;

    // Null renders to the window.
    void SetTargetTexture(std::shared_ptr<RenderTexture> _Target) { m_TargetTexture = std::move(_Target); }
    const std::shared_ptr<RenderTexture>& GetTargetTexture() const { return m_TargetTexture; }

    int GetPixelWidth() const;
    int GetPixelHeight() const;
    // Width over height of the target, unless set explicitly.
    float GetAspect() const;
    void SetAspect(float _Aspect) { m_AspectOverride = _Aspect; }
    void ResetAspect() { m_AspectOverride = 0.0f; }

    glm::mat4 GetWorldToCameraMatrix() const;
    glm::mat4 GetCameraToWorldMatrix() const;
    glm::mat4 GetProjectionMatrix() const;

    // From the near plane through the pixel; unit direction. Orthographic rays all run along
    // the forward axis.
    Ray ScreenPointToRay(const glm::vec2& _Pixels) const;
    // (px, py, distance along forward) to world.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& _Point) const;
    // World to (px, py, distance along forward); points behind the camera have a negative z.
    glm::vec3 WorldToScreenPoint(const glm::vec3& _World) const;

    // The first enabled camera on an active object tagged "MainCamera" in the active scene.
    static Camera* GetMain();
    // Enabled cameras on active objects of the active scene, by depth, then creation order.
    static std::vector<Camera*> GetAllCameras();

    // Lists run at the end of Render, in the order added. Held by pointer.
    void AddCommandList(const CommandList* _List);
    void RemoveCommandList(const CommandList* _List);
    void RemoveAllCommandLists() { m_CommandLists.clear(); }
    const std::vector<const CommandList*>& GetCommandLists() const { return m_CommandLists; }

    // Clears the target as set, has the scene drawer draw what the culling mask lets through,
    // then runs the command lists. The previous render target is current again afterwards.
    void Render();
    // The forward renderer installs itself here; without one, Render draws no scene objects.
    static void SetSceneDrawer(std::function<void(Camera&)> _Drawer) { SceneDrawer() = std::move(_Drawer); }
    // The forward renderer says here whether its sky will cover every pixel of a SKYBOX
    // camera's target that the scene leaves; then the colour is not cleared first (a clear
    // costs a software rasteriser a pass over every pixel).
    static void SetSkyCoverage(std::function<bool(const Camera&)> _Covers) { SkyCoverage() = std::move(_Covers); }
    // Render leaves no pixel of the target's colour undefined without clearing it.
    bool ColorsWholeTarget() const;

private:
    static std::function<void(Camera&)>& SceneDrawer();
    static std::function<bool(const Camera&)>& SkyCoverage();
    bool SkyCoversTarget() const { return SkyCoverage() && SkyCoverage()(*this); }

    std::shared_ptr<RenderTexture> m_TargetTexture;
    float m_AspectOverride = 0.0f;
    std::vector<const CommandList*> m_CommandLists;
};
} // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClearFlags, {"SOLID_COLOR", engine::CameraClearFlags::SOLID_COLOR},
                  {"DEPTH", engine::CameraClearFlags::DEPTH}, {"NOTHING", engine::CameraClearFlags::NOTHING},
                  {"SKYBOX", engine::CameraClearFlags::SKYBOX})
