#pragma once

#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine
{
class Collider;

// What a ray or a sweep met.
struct RaycastHit
{
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;
    // The second texture coordinate at the hit, interpolated inside the hit triangle; mesh colliders
    // that carry one only, (0, 0) otherwise.
    glm::vec2 textureCoord2{0.0f};
    // The triangle of a mesh collider, -1 for other shapes.
    int triangleIndex = -1;
};
} // namespace engine
