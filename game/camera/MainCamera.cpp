/*
 * Moves the camera round the arena and fits its view to the screen. A level hands over its orbit
 * and framing, and Update reapplies the framing and refreshes the orbit values by phase. Two
 * routines share the transform: RotateCoroutine sets x and z and keeps the height, while LerpOnY
 * sets the height and keeps x and z. They also share m_Dist, which LerpOnY widens and the orbit
 * reads. Phase changes start the height moves and, in the menu, choose the direction of the orbit.
 */
#include "game/camera/MainCamera.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/core/FSMManager.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

ENGINE_REGISTER_COMPONENT(game::MainCamera, "MainCamera")

namespace game
{
void MainCamera::DeclareFields(engine::Fields<MainCamera>& _F)
{
    _F.Add("m_GameHeight", &MainCamera::m_GameHeight)
        .Add("m_EndHeight", &MainCamera::m_EndHeight)
        .Add("m_EndDistance", &MainCamera::m_EndDistance)
        .Add("m_ReferenceAspect", &MainCamera::m_ReferenceAspect);
}

void MainCamera::RegisterData(engine::GameObject* _Center, float _Dist, float _Duration)
{
    m_Center = _Center;
    m_Dist = _Dist;
    m_Duration = _Duration;
}

void MainCamera::RegisterFraming(float _Height, float _FieldOfView, float _LensShift)
{
    if (_Height > 0.0f)
        m_GameHeight = _Height;
    if (_FieldOfView > 0.0f)
        m_FieldOfView = _FieldOfView;
    // Taken even when zero, unlike the two values above, since zero is a valid shift.
    m_LensShift = _LensShift;
    ApplyFraming();
}

float MainCamera::FitFieldOfView(float _FieldOfView, float _ReferenceAspect, float _Aspect)
{
    if (_Aspect <= 0.0f || _ReferenceAspect <= 0.0f || _Aspect >= _ReferenceAspect)
        return _FieldOfView;
    // The horizontal half-width is the tangent of half the vertical angle times the aspect;
    // holding that product constant keeps the width. For 60 degrees set at 0.5625 and shown at
    // 0.45, the tangent 0.577 grows by 1.25 to 0.722, which gives about 71.6 degrees.
    const float halfTan = std::tan(glm::radians(_FieldOfView) * 0.5f) * _ReferenceAspect / _Aspect;
    return glm::degrees(2.0f * std::atan(halfTan));
}

float MainCamera::FitLensShift(float _LensShift, float _ReferenceAspect, float _Aspect)
{
    // Same condition as in FitFieldOfView, so angle and shift are adjusted together or not at all.
    // A shift of 0.1 set at 0.5625 becomes 0.08 at 0.45.
    if (_Aspect <= 0.0f || _ReferenceAspect <= 0.0f || _Aspect >= _ReferenceAspect)
        return _LensShift;
    // The same width shows the picture at the same scale, so the same offset in pixels is a
    // smaller share of the taller view.
    return _LensShift * _Aspect / _ReferenceAspect;
}

void MainCamera::ApplyFraming()
{
    // Without a registered field of view the lens shift is not applied either.
    if (m_FieldOfView <= 0.0f)
        return;
    engine::Camera* camera = GetGameObject().GetComponent<engine::Camera>();
    if (!camera)
        return;
    const float aspect = camera->GetAspect();
    // Computed from the registered values and not from what the camera holds now, so calling this
    // in every frame does not add one correction on top of another.
    camera->m_FieldOfView = FitFieldOfView(m_FieldOfView, m_ReferenceAspect, aspect);
    camera->m_LensShift.y = FitLensShift(m_LensShift, m_ReferenceAspect, aspect);
}

void MainCamera::Awake()
{
    m_FSMManager = FSMManager::Instance();
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen([this](GamePhase _Old, GamePhase _New)
                                                                { OnGamePhaseChanged(_Old, _New); });
}

void MainCamera::Start()
{
    StartRoutine(RotateCoroutine());
}

void MainCamera::Update()
{
    // Every frame: the screen may have turned or been resized since the level registered.
    ApplyFraming();
    if (!m_FSMManager)
        return;
    switch (m_FSMManager->CurrentPhase())
    {
    case GamePhase::GAME:
        if (GameManager* manager = GameManager::Instance())
            if (Level* level = manager->GetLevel())
            {
                // Copied in every frame of play, which also brings m_Dist back to the level's own
                // distance after the end of a level widened it.
                m_Center = level->m_LevelCenter;
                m_Dist = level->m_CameraDist;
                m_Duration = level->m_CameraDuration;
            }
        break;
    // FAILURE has no case here: its circle widens only gradually, through LerpOnY.
    case GamePhase::SUCCESS:
        // Before the orbit step reads it: a success widens the circle at once.
        m_Dist = m_EndDistance;
        break;
    default:
        break;
    }
}

void MainCamera::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
        // One height change at a time, also when a phase is announced twice.
        StopRoutine(m_LerpRoutine);
        m_LerpRoutine = StartRoutine(LerpOnY(false));
        // The direction is read only on entering the menu, so a level number raised later does not
        // flip the orbit before the next menu.
        if (GameManager* manager = GameManager::Instance())
            m_InvertedRot = manager->GetInvertedDirection();
        break;
    case GamePhase::SUCCESS:
    case GamePhase::FAILURE:
        StopRoutine(m_LerpRoutine);
        m_LerpRoutine = StartRoutine(LerpOnY(true));
        break;
    default:
        break;
    }
}

// Runs for the life of the camera; t is the share of the current lap. At 60 frames a second and a
// lap of 20 seconds each frame adds 1/1200, or 0.3 degrees.
engine::Routine MainCamera::RotateCoroutine()
{
    float t = 0.0f;
    bool first = true;
    for (;;)
    {
        // The frame that passes 1 is drawn at the full turn, and the next lap starts from 0
        // without the overshoot.
        if (!first && t >= 1.0f)
            t = 0.0f;
        first = false;
        // Needs a duration above zero; Level::Awake replaces any other before registering it.
        t += engine::Time::GetDeltaTime() / m_Duration;
        const float clamped = glm::clamp(t, 0.0f, 1.0f);
        const float angle = m_InvertedRot ? glm::mix(360.0f, 0.0f, clamped) : glm::mix(0.0f, 360.0f, clamped);
        const float radians = glm::radians(angle);
        engine::Transform& transform = GetTransform();
        const float height = transform.GetPosition().y;
        // The circle is centred on the world origin even when the level's centre, which the camera
        // looks at, is elsewhere. At 90 degrees and a distance of 20 the camera stands at x = 20,
        // z = 0.
        transform.SetPosition({std::sin(radians) * m_Dist, height, std::cos(radians) * m_Dist});
        if (engine::GameObject* center = m_Center.Get())
            transform.LookAt(center->GetTransform().GetPosition());
        co_await engine::NextFrame{};
    }
}

engine::Routine MainCamera::LerpOnY(bool _LerpUp)
{
    engine::Transform& transform = GetTransform();
    const float target = _LerpUp ? m_EndHeight : m_GameHeight;
    // The exact comparison works because a finished move ends with a share clamped to 1, which
    // lands on the target itself.
    if (transform.GetPosition().y == target)
        co_return;
    float t = 0.0f;
    const float startHeight = transform.GetPosition().y;
    const float startDist = m_Dist;
    while (t < 1.0f)
    {
        t += engine::Time::GetDeltaTime() / c_HeightChangeDuration;
        const float clamped = glm::clamp(t, 0.0f, 1.0f);
        // Read again in each frame, as the orbit changes x and z while this move runs.
        glm::vec3 position = transform.GetPosition();
        // From height 10 to 20 the camera is at 15 after 1.25 of the 2.5 seconds.
        position.y = glm::mix(startHeight, target, clamped);
        transform.SetPosition(position);
        if (_LerpUp)
            m_Dist = glm::mix(startDist, m_EndDistance, clamped);
        co_await engine::NextFrame{};
    }
}
} // namespace game
