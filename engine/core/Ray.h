#pragma once

#include <glm/vec3.hpp>

namespace engine
{
// A half line: origin and a unit direction (callers normalise when they build one by hand).
struct Ray
{
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float _Distance) const { return origin + direction * _Distance; }
};
} // namespace engine
