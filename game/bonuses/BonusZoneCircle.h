#pragma once

#include "engine/assets/FieldInfo.h"
#include "game/bonuses/BonusZone.h"

namespace game
{
// A disc of bonus spawns around the zone's position. The distance from the middle is uniform, not
// the area, so spawns gather toward the middle.
class BonusZoneCircle : public BonusZone
{
public:
    static void DeclareFields(engine::Fields<BonusZoneCircle>& _F);

    float m_Radius = 3.0f;

    glm::vec3 GetRandomPosition() const override;
};
} // namespace game
