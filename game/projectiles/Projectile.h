#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/GamePhase.h"
#include "game/painting/Brush.h"
#include "game/projectiles/PaintTally.h"

#include <glm/vec3.hpp>

namespace game
{
// Base of every paint shot (bullet, grenade, bomb). A clone is inert until Play; from then its
// subclass flies it and destroys it. The base removes live shots when a level ends and owns the
// end-of-flight splash: an effect and a fan of short rays that paint nearby surfaces at random.
class Projectile : public engine::Component
{
public:
    // Radius of the splash's paint query around each ray hit.
    static constexpr float c_SplashPaintRadius = 1.5f;
    // Added to each flight step's ray. Shots are aimed at points on surfaces, and a step that
    // ends a hair short of one leaves the next ray starting inside the shape, which queries do
    // not see: the shot would pass through.
    static constexpr float c_RaySkin = 1e-3f;

    // The fields every projectile template may set.
    template <class C>
    static void DeclareBaseFields(engine::Fields<C>& _F)
    {
        _F.Add("m_Radius", &Projectile::m_Radius)
            .Add("m_MaxDistance", &Projectile::m_MaxDistance)
            .Add("m_RayDistance", &Projectile::m_RayDistance)
            .Add("m_AngleOffset", &Projectile::m_AngleOffset)
            .Add("m_SplashRandomMaxRange", &Projectile::m_SplashRandomMaxRange);
    }

    // Raised with the projectile when it is destroyed.
    engine::Event<Projectile*> onBulletDestroyed;

    // Around an impact, where a bullet paints.
    float m_Radius = 1.0f;
    // Flight after which a bullet or a bomb ends without an impact.
    float m_MaxDistance = 60.0f;
    glm::vec3 m_Target{0.0f};
    Velvik::Brush m_Brush;
    float m_Speed = 0.0f;
    // Length of every splash ray.
    float m_RayDistance = 3.0f;
    // Degrees between neighbouring splash rays of a ring.
    float m_AngleOffset = 30.0f;
    // A splash ray that hits paints only when a draw in [0, this) is 1.
    int m_SplashRandomMaxRange = 3;
    bool m_IsAirStrike = false;

    // Starts a cloned projectile toward _Target at _Speed, painting in channel _ColorIndex.
    // Subclasses call the base first, then make their brush and start their flight.
    virtual void Play(const glm::vec3& _Target, float _Speed, int _ColorIndex);
    // The end-of-flight splash; it does not destroy the projectile.
    virtual void OnDestroySplashes();
    void SetAirStrike() { m_IsAirStrike = true; }
    int GetColorType() const { return m_ColorType; }
    bool IsPlaying() const { return m_PhaseSubscription.IsActive(); }

    void OnDestroy() override;

    // A fresh brush on the "splats" atlas (4 x 4) with the given scale and channel.
    static Velvik::Brush MakeBrush(float _SplatScale, int _Channel);
    // Every paintable object with a collider inside the sphere receives one PaintObject call at
    // _Position; with _Times 2, two in a row. Each call is tallied for _Source.
    static void PaintCollidersAround(const glm::vec3& _Position, float _Radius, const glm::vec3& _Normal,
                                     Velvik::Brush& _Brush, PaintTally::Source _Source, int _Times = 1);

protected:
    virtual void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    // The straight flight of bullets and bombs: a fixed direction, a ray over each frame's
    // stretch before the move, facing the target, an end by distance after the wait (with the
    // splash). On a hit OnStraightImpact decides and the flight ends.
    engine::Routine StraightFlight();
    virtual void OnStraightImpact(const engine::RaycastHit& _Hit, const glm::vec3& _Direction);
    // Turns the object's forward axis toward the target, when it is not standing on it.
    void FaceTarget();

    // The kind of shot this is, for the paint tally of its splash.
    virtual PaintTally::Source GetPaintSource() const { return PaintTally::Source::BULLET; }

    int m_ColorType = 0;

private:
    void PaintTargetsAroundHit(const glm::vec3& _Position, const glm::vec3& _Normal);

    engine::Subscription m_PhaseSubscription;
};
} // namespace game
