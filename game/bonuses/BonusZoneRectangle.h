#pragma once

#include "engine/assets/FieldInfo.h"
#include "game/bonuses/BonusZone.h"

#include <glm/vec2.hpp>

namespace game
{
// A rectangle of bonus spawns around the zone's position: m_Size.x along world x, m_Size.y along
// world z. It stays aligned with the world axes whatever the zone's rotation.
class BonusZoneRectangle : public BonusZone
{
public:
    static void DeclareFields(engine::Fields<BonusZoneRectangle>& _F);

    glm::vec2 m_Size{4.0f, 4.0f};

    glm::vec3 GetRandomPosition() const override;
};
} // namespace game
