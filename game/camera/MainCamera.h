#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GamePhase.h"
#include "game/core/SingletonMB.h"

namespace engine
{
class GameObject;
}

namespace game
{
class FSMManager;

// Circles the arena about the world origin for ever, looking at the level's centre; rises and
// widens its circle when a level is decided, and sinks back to the game height in the menu.
class MainCamera : public SingletonMB<MainCamera>
{
public:
    static constexpr float c_HeightChangeDuration = 2.5f;

    static void DeclareFields(engine::Fields<MainCamera>& _F);

    float m_GameHeight = 10.0f;
    float m_EndHeight = 20.0f;
    float m_EndDistance = 30.0f;
    // Width over height of the screen the levels' fields of view are set for (portrait 9:16). On
    // a narrower screen the horizontal view is kept instead, so the arena keeps its width.
    float m_ReferenceAspect = 9.0f / 16.0f;

    // Called by a level when it is created.
    void RegisterData(engine::GameObject* _Center, float _Dist, float _Duration);
    // The level's framing, also called on its creation: the height while playing, the vertical
    // field of view at the reference aspect (degrees) and the vertical lens shift there (a
    // fraction of the view's height). A height or field of view of zero keeps the camera's own.
    void RegisterFraming(float _Height, float _FieldOfView, float _LensShift);

    // The vertical field of view and lens shift that show at _Aspect what the reference aspect
    // shows: the same view when the screen is wider, the same width and pixel offset when narrower.
    static float FitFieldOfView(float _FieldOfView, float _ReferenceAspect, float _Aspect);
    static float FitLensShift(float _LensShift, float _ReferenceAspect, float _Aspect);

    bool IsInvertedRot() const { return m_InvertedRot; }
    engine::GameObject* GetCenter() const { return m_Center.Get(); }
    float GetDist() const { return m_Dist; }
    float GetDuration() const { return m_Duration; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    engine::Routine RotateCoroutine();
    engine::Routine LerpOnY(bool _LerpUp);
    void ApplyFraming();

    engine::Ref<FSMManager> m_FSMManager;
    bool m_InvertedRot = false;
    engine::Ref<engine::GameObject> m_Center;
    float m_Dist = 0.0f;
    float m_Duration = 1.0f;
    // Zero until a level gives one: the camera component's own field of view is left alone.
    float m_FieldOfView = 0.0f;
    float m_LensShift = 0.0f;
    engine::Subscription m_PhaseSubscription;
    engine::RoutineHandle m_LerpRoutine;
};
} // namespace game
