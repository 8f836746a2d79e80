/*
 * Builds a list of ray directions from an angle step and casts them from one point, handing hits
 * to a callback as they are found.
 */
#include "game/projectiles/SplashRayPattern.h"

#include "engine/physics/Physics.h"

#include <glm/trigonometric.hpp>

#include <cmath>

namespace game
{
std::vector<glm::vec3> SplashRayPattern::Directions(float _AngleStep)
{
    std::vector<glm::vec3> directions{{0.0f, -1.0f, 0.0f}};
    if (!(_AngleStep > 0.0f) || !std::isfinite(_AngleStep))
        return directions;
    // A step of 30 gives 12 rays per ring and 25 in all; a step above 360 gives 0 and leaves the
    // down ray alone.
    const int n = static_cast<int>(std::floor(360.0f / _AngleStep));
    if (n < 1)
        return directions;
    directions.reserve(1 + 2 * static_cast<size_t>(n));
    for (float y : {0.0f, -1.0f})
    {
        // Restarting at 0 lines the lower ring up under the flat one.
        float angle = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const float radians = glm::radians(angle);
            directions.push_back({std::sin(radians), y, std::cos(radians)});
            angle += _AngleStep;
        }
    }
    return directions;
}

void SplashRayPattern::Cast(const glm::vec3& _Origin, float _Length, float _AngleStep,
                            const std::function<void(const engine::RaycastHit&)>& _OnHit)
{
    for (const glm::vec3& direction : Directions(_AngleStep))
        if (const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(_Origin, direction, _Length))
            _OnHit(*hit);
}
} // namespace game
