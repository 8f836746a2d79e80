#pragma once

#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <functional>
#include <vector>

namespace game
{
// The fan of short rays that splashes and explosions throw around a point: one ray straight down,
// then a horizontal ring and a ring 45 degrees downward of floor(360 / step) rays each, every
// ring starting at the world forward axis and turning by step degrees about the vertical. World
// axes, whatever the orientation of the caster.
class SplashRayPattern
{
public:
    // Directions in casting order (the rings' are not unit length: (sin a, -1, cos a) is 45 degrees
    // down). A step that is not a positive finite number gives the down ray only: a zero step
    // would otherwise ask for an endless ring.
    static std::vector<glm::vec3> Directions(float _AngleStep);
    // Casts every ray of the pattern from _Origin, _Length long, against the default layers, and
    // calls _OnHit with the first hit of each ray that meets something, in casting order.
    static void Cast(const glm::vec3& _Origin, float _Length, float _AngleStep,
                     const std::function<void(const engine::RaycastHit&)>& _OnHit);
};
} // namespace game
