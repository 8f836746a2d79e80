#pragma once

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace game
{
// A place of a level where bonuses may appear. Only the ground point matters: the bonus manager
// drops the height of the point it is given.
class BonusZone : public engine::Component
{
public:
    virtual glm::vec3 GetRandomPosition() const = 0;
};
} // namespace game
