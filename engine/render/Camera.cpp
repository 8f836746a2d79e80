/*
 * Turns an object's placement and lens settings into view and projection matrices, converts points
 * between pixels and the world, and draws the camera's picture. Render clears the target, calls
 * the installed scene drawer, then runs the command lists with the same matrices that the point
 * conversions rely on. Lens shift and aspect enter both the projection and its hand-written
 * inverse in ScreenToWorldPoint, so a change to one must be made in the other.
 */
#include "engine/render/Camera.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/CommandList.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::Camera, "Camera")

namespace engine
{
namespace
{
// View space looks down -Z while the camera looks along its object's +Z. The mirror is its own
// inverse, so both view matrices use it as it is.
const glm::mat4 c_MirrorZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}

void Camera::DeclareFields(Fields<Camera>& _F)
{
    _F.Add("m_Orthographic", &Camera::m_Orthographic)
        .Add("m_FieldOfView", &Camera::m_FieldOfView)
        .Add("m_OrthographicSize", &Camera::m_OrthographicSize)
        .Add("m_NearClipPlane", &Camera::m_NearClipPlane)
        .Add("m_FarClipPlane", &Camera::m_FarClipPlane)
        .Add("m_LensShift", &Camera::m_LensShift)
        .Add("m_ClearFlags", &Camera::m_ClearFlags)
        .Add("m_BackgroundColor", &Camera::m_BackgroundColor)
        .Add("m_CullingMask", &Camera::m_CullingMask)
        .Add("m_Depth", &Camera::m_Depth)
        .Add("m_UseOcclusionCulling", &Camera::m_UseOcclusionCulling);
}

// A hook shared by all cameras: the caller assigns through the reference. It starts empty, and
// Render then skips the scene but still clears and runs the command lists.
std::function<void(Camera&)>& Camera::SceneDrawer()
{
    static std::function<void(Camera&)> s_Drawer;
    return s_Drawer;
}

std::function<bool(const Camera&)>& Camera::SkyCoverage()
{
    static std::function<bool(const Camera&)> s_Covers;
    return s_Covers;
}

bool Camera::ColorsWholeTarget() const
{
    return m_ClearFlags == CameraClearFlags::SOLID_COLOR ||
           (m_ClearFlags == CameraClearFlags::SKYBOX && SkyCoversTarget());
}

int Camera::GetPixelWidth() const
{
    return m_TargetTexture ? m_TargetTexture->GetWidth() : Screen::GetWidth();
}
int Camera::GetPixelHeight() const
{
    return m_TargetTexture ? m_TargetTexture->GetHeight() : Screen::GetHeight();
}

float Camera::GetAspect() const
{
    // A positive override wins over the pixel size; a target without height counts as square.
    if (m_AspectOverride > 0.0f)
        return m_AspectOverride;
    const int height = GetPixelHeight();
    return height > 0 ? static_cast<float>(GetPixelWidth()) / static_cast<float>(height) : 1.0f;
}

glm::mat4 Camera::GetCameraToWorldMatrix() const
{
    const Transform& transform = GetTransform();
    const glm::mat4 placement =
        glm::translate(glm::mat4(1.0f), transform.GetPosition()) * glm::mat4_cast(transform.GetRotation());
    return placement * c_MirrorZ;
}

// Undoes GetCameraToWorldMatrix step by step in reverse order. The conjugate inverts a unit
// rotation, and the object's scale is left out of both matrices.
glm::mat4 Camera::GetWorldToCameraMatrix() const
{
    const Transform& transform = GetTransform();
    const glm::mat4 inversePlacement = glm::mat4_cast(glm::conjugate(transform.GetRotation())) *
                                       glm::translate(glm::mat4(1.0f), -transform.GetPosition());
    return c_MirrorZ * inversePlacement;
}

glm::mat4 Camera::GetProjectionMatrix() const
{
    const float aspect = GetAspect();
    glm::mat4 projection;
    if (m_Orthographic)
    {
        projection = glm::ortho(-m_OrthographicSize * aspect, m_OrthographicSize * aspect, -m_OrthographicSize,
                                m_OrthographicSize, m_NearClipPlane, m_FarClipPlane);
        // Moves the picture by the shift as a fraction of its full size: normalized coordinates
        // span 2, so a shift of 0.25 moves it by 0.5.
        projection[3][0] -= 2.0f * m_LensShift.x;
        projection[3][1] -= 2.0f * m_LensShift.y;
    }
    else
    {
        projection = glm::perspective(glm::radians(m_FieldOfView), aspect, m_NearClipPlane, m_FarClipPlane);
        // Divided by the depth with the rest: the same shift of the picture at every depth.
        projection[2][0] = 2.0f * m_LensShift.x;
        // Multiplied by the negative view z and divided by its opposite, this lowers the
        // normalized coordinate by twice the shift, as in the orthographic case.
        projection[2][1] = 2.0f * m_LensShift.y;
    }
    return projection;
}

// The ray starts on the near plane, not at the camera. Orthographic rays are all parallel;
// perspective ones run towards the same pixel on the far plane.
Ray Camera::ScreenPointToRay(const glm::vec2& _Pixels) const
{
    const glm::vec3 nearPoint = ScreenToWorldPoint(glm::vec3(_Pixels, m_NearClipPlane));
    if (m_Orthographic)
        return Ray{nearPoint, GetTransform().Forward()};
    const glm::vec3 farPoint = ScreenToWorldPoint(glm::vec3(_Pixels, m_FarClipPlane));
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

// The z of _Point is the depth along the view axis, not the distance to the camera. Pixel x 600 of
// 800 becomes 0.5; without shift, at depth 10, a 90 degree field of view and aspect 4/3, that lies
// 0.5 * 10 * 4/3 = 6.67 to the side.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& _Point) const
{
    // Adds back the shift that the projection takes away.
    const glm::vec2 ndc = glm::vec2(_Point.x / static_cast<float>(GetPixelWidth()) * 2.0f - 1.0f,
                                    _Point.y / static_cast<float>(GetPixelHeight()) * 2.0f - 1.0f) +
                          2.0f * m_LensShift;
    const float distance = _Point.z;
    glm::vec3 view;
    if (m_Orthographic)
    {
        const float halfHeight = m_OrthographicSize;
        view = glm::vec3(ndc.x * halfHeight * GetAspect(), ndc.y * halfHeight, -distance);
    }
    else
    {
        // At view depth d the half height of the view is d * tan(fov / 2).
        const float halfHeight = distance * std::tan(glm::radians(m_FieldOfView) * 0.5f);
        view = glm::vec3(ndc.x * halfHeight * GetAspect(), ndc.y * halfHeight, -distance);
    }
    return glm::vec3(GetCameraToWorldMatrix() * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& _World) const
{
    const glm::vec4 view = GetWorldToCameraMatrix() * glm::vec4(_World, 1.0f);
    const glm::vec4 clip = GetProjectionMatrix() * view;
    const float w = m_Orthographic ? 1.0f : clip.w;
    // A point in the camera's own plane has w 0 and lands on the middle of the target instead of
    // dividing by zero.
    const glm::vec2 ndc = w != 0.0f ? glm::vec2(clip) / w : glm::vec2(0.0f);
    // The returned z is the view depth that ScreenToWorldPoint expects, negative behind the
    // camera.
    return glm::vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(GetPixelWidth()),
                     (ndc.y * 0.5f + 0.5f) * static_cast<float>(GetPixelHeight()), -view.z);
}

Camera* Camera::GetMain()
{
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene)
        return nullptr;
    // With several enabled cameras under the tag, the first one found wins.
    for (Camera* camera : scene->FindComponents<Camera>())
        if (camera->IsEnabled() && camera->GetGameObject().CompareTag("MainCamera"))
            return camera;
    return nullptr;
}

std::vector<Camera*> Camera::GetAllCameras()
{
    std::vector<Camera*> cameras;
    if (Scene* scene = SceneManager::GetActiveScene())
        for (Camera* camera : scene->FindComponents<Camera>())
            if (camera->IsEnabled())
                cameras.push_back(camera);
    // Lower depths come first. The stable sort keeps cameras of equal depth in the order found:
    // depths 1, 0, 1 give the second, first, third.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* _A, const Camera* _B) { return _A->m_Depth < _B->m_Depth; });
    return cameras;
}

void Camera::AddCommandList(const CommandList* _List)
{
    // Only the pointer is kept, so the list must outlive its stay here. One added twice runs
    // twice, and RemoveCommandList drops both entries.
    if (_List)
        m_CommandLists.push_back(_List);
}

void Camera::RemoveCommandList(const CommandList* _List)
{
    m_CommandLists.erase(std::remove(m_CommandLists.begin(), m_CommandLists.end(), _List), m_CommandLists.end());
}

void Camera::Render()
{
    RenderTexture* previous = Graphics::GetRenderTarget();
    RenderTexture* target = m_TargetTexture.get();
    Graphics::SetRenderTarget(target);
    if (m_ClearFlags == CameraClearFlags::SOLID_COLOR)
        Graphics::ClearRenderTarget(true, true, m_BackgroundColor);
    else if (m_ClearFlags == CameraClearFlags::SKYBOX)
        Graphics::ClearRenderTarget(true, !SkyCoversTarget(), m_BackgroundColor);
    else if (m_ClearFlags == CameraClearFlags::DEPTH)
        Graphics::ClearRenderTarget(true, false, m_BackgroundColor);
    if (SceneDrawer())
        SceneDrawer()(*this);
    // Computed after the drawer has run, so the lists see the camera as the drawer left it.
    const glm::mat4 view = GetWorldToCameraMatrix();
    const glm::mat4 projection = GetProjectionMatrix();
    for (const CommandList* list : m_CommandLists)
        list->Execute(view, projection, target);
    // Puts back the caller's target, so one camera can render in the middle of other drawing.
    Graphics::SetRenderTarget(previous);
}
} // namespace engine
