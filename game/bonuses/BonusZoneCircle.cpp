/*
 * Picks a random point of a disc around the zone: a heading and a distance are drawn, and the
 * zone's forward axis is turned by the one and scaled by the other.
 */
#include "game/bonuses/BonusZoneCircle.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

#include <glm/trigonometric.hpp>

#include <cmath>

ENGINE_REGISTER_COMPONENT(game::BonusZoneCircle, "BonusZoneCircle")

namespace game
{
void BonusZoneCircle::DeclareFields(engine::Fields<BonusZoneCircle>& _F) { _F.Add("m_Radius", &BonusZoneCircle::m_Radius); }

glm::vec3 BonusZoneCircle::GetRandomPosition() const
{
    const float yaw = glm::radians(engine::Random::Range(0.0f, 360.0f));
    const float r = engine::Random::Range(0.0f, m_Radius);
    // The zone's forward axis turned by yaw about the world vertical.
    const glm::vec3 f = GetTransform().Forward();
    // With forward (0, 0, 1) and a yaw of 90 degrees this gives (1, 0, 0).
    const glm::vec3 turned(f.x * std::cos(yaw) + f.z * std::sin(yaw), f.y, -f.x * std::sin(yaw) + f.z * std::cos(yaw));
    return GetTransform().GetPosition() + r * turned;
}
} // namespace game
