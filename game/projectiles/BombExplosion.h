#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "game/painting/Brush.h"

#include <glm/vec3.hpp>

namespace game
{
// What a bomb leaves where it strikes (and the barrel bonus sets off): throws the splash ray
// pattern around itself, paints twice around every hit with an effect for each, and removes
// itself one second later.
class BombExplosion : public engine::Component
{
public:
    static constexpr float c_DefaultSplatScale = 8.0f;
    static constexpr float c_LifeTime = 1.0f;

    static void DeclareFields(engine::Fields<BombExplosion>& _F);

    float m_Radius = 2.0f;
    float m_RayDistance = 5.0f;
    float m_AngleOffset = 30.0f;

    // Call right after cloning, before the explosion starts. With _IsAirStike or _IsBaril the
    // explosion keeps this brush; otherwise it takes the default one when it starts.
    void Init(float _SplatScale, int _ColorIndex, bool _IsAirStike, bool _IsBaril);
    // The effect at the explosion's centre, then two splats on every paintable object within
    // m_Radius of _Position.
    void PaintTargetsAround(const glm::vec3& _Position, const glm::vec3& _Normal);

    const Velvik::Brush& GetBrush() const { return m_Brush; }

    void Start() override;

private:
    engine::Routine AutoDestroyCoroutine();

    Velvik::Brush m_Brush;
    bool m_IsAirStike = false;
    bool m_IsBaril = false;
};
} // namespace game
