#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "game/painting/Brush.h"

#include <glm/vec3.hpp>

namespace game
{
// The one-shot burst a grenade leaves where it strikes and each fragment where it bursts: on its
// first frame it throws the splash ray pattern, paints once around every hit in the player's
// channel, and removes itself.
class Explosion : public engine::Component
{
public:
    static constexpr float c_SplatScale = 4.0f;

    static void DeclareFields(engine::Fields<Explosion>& _F);

    float m_Radius = 1.5f;
    float m_RayDistance = 3.0f;
    float m_AngleOffset = 30.0f;

    void PaintTargetsAround(const glm::vec3& _Position, const glm::vec3& _Normal);

    const Velvik::Brush& GetBrush() const { return m_Brush; }

    void Awake() override;
    void Update() override;

private:
    Velvik::Brush m_Brush;
    bool m_Burst = false;
};
} // namespace game
