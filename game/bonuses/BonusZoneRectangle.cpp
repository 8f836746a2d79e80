/*
 * Picks a random point of an axis-aligned rectangle centred on the zone, with one offset drawn per
 * axis.
 */
#include "game/bonuses/BonusZoneRectangle.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER_COMPONENT(game::BonusZoneRectangle, "BonusZoneRectangle")

namespace game
{
void BonusZoneRectangle::DeclareFields(engine::Fields<BonusZoneRectangle>& _F)
{
    _F.Add("m_Size", &BonusZoneRectangle::m_Size);
}

glm::vec3 BonusZoneRectangle::GetRandomPosition() const
{
    // Half the size to either side: a width of 4 gives offsets from -2 to 2.
    const float x = engine::Random::Range(-m_Size.x / 2.0f, m_Size.x / 2.0f);
    const float z = engine::Random::Range(-m_Size.y / 2.0f, m_Size.y / 2.0f);
    return GetTransform().GetPosition() + glm::vec3(x, 0.0f, z);
}
} // namespace game
