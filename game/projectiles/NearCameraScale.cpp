#include "game/projectiles/NearCameraScale.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(game::NearCameraScale, "NearCameraScale")

namespace game
{
void NearCameraScale::DeclareFields(engine::Fields<NearCameraScale>& _F)
{
    _F.Add("m_HiddenDistance", &NearCameraScale::m_HiddenDistance)
        .Add("m_FullDistance", &NearCameraScale::m_FullDistance);
}

float NearCameraScale::ScaleAt(float _Distance, float _HiddenDistance, float _FullDistance)
{
    if (_FullDistance <= _HiddenDistance)
        return _Distance < _HiddenDistance ? 0.0f : 1.0f;
    return glm::clamp((_Distance - _HiddenDistance) / (_FullDistance - _HiddenDistance), 0.0f, 1.0f);
}

float NearCameraScale::ScreenCap(float _Radius, float _Depth, float _FieldOfView, float _MaxShare)
{
    if (_Depth <= 0.0f)
        return 0.0f;
    if (_Radius <= 0.0f)
        return 1.0f;
    // A diameter d at depth z spans d / (2 z tan(fov / 2)) of the view's height.
    return _MaxShare * _Depth * std::tan(glm::radians(_FieldOfView) * 0.5f) / _Radius;
}

void NearCameraScale::Awake()
{
    m_BaseScale = GetTransform().GetLocalScale();
    // Hidden until it has been measured where its shooter placed it: a clone made during the
    // frame's updates may be drawn before its first late update.
    GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void NearCameraScale::Start()
{
    Apply();
}

// After the flights have moved for the frame and before it is drawn.
void NearCameraScale::LateUpdate()
{
    Apply();
}

void NearCameraScale::Apply()
{
    if (!m_Camera)
        m_Camera = engine::Camera::GetMain();
    const engine::Camera* camera = m_Camera.Get();
    if (!camera)
        return;
    const glm::vec3 offset = GetTransform().GetPosition() - camera->GetTransform().GetPosition();
    float scale = ScaleAt(glm::length(offset), m_HiddenDistance, m_FullDistance);
    if (const engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>())
        if (const engine::Mesh* mesh = renderer->GetMesh())
        {
            // The mesh's bounding ball at the object's own scale (the parents' scale is 1 on shots).
            const glm::vec3 size = glm::abs(m_BaseScale);
            const float radius = glm::length(mesh->GetBounds().extents) * std::max(size.x, std::max(size.y, size.z));
            const float depth = glm::dot(offset, camera->GetTransform().Forward());
            scale = std::min(scale, ScreenCap(radius, depth, camera->m_FieldOfView, m_MaxScreenShare));
        }
    GetTransform().SetLocalScale(m_BaseScale * scale);
}
} // namespace game
