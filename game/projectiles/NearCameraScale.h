#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace engine
{
class Camera;
}

namespace game
{
// Grows its object (a shot's visible part) in as it leaves the camera: nothing shows nearer the
// main camera than m_HiddenDistance, it reaches its own scale at m_FullDistance, and it is never
// drawn wider than m_MaxScreenShare of the view's height. A shot born beside the camera
// therefore never fills the screen or covers the buttons at its edge; far off it keeps the scale
// of its file.
class NearCameraScale : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<NearCameraScale>& _F);

    float m_HiddenDistance = 5.5f;
    float m_FullDistance = 12.0f;
    float m_MaxScreenShare = 0.02f;

    // The share of the object's own scale at a distance from the camera.
    static float ScaleAt(float _Distance, float _HiddenDistance, float _FullDistance);
    // The largest share of its own scale at which a ball of _Radius, _Depth ahead of a camera
    // with a vertical field of view of _FieldOfView degrees, spans _MaxShare of the view's height.
    static float ScreenCap(float _Radius, float _Depth, float _FieldOfView, float _MaxShare);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void Apply();

    glm::vec3 m_BaseScale{1.0f};
    engine::Ref<engine::Camera> m_Camera;
};
} // namespace game
