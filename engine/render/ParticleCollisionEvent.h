#pragma once

#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace engine
{
class Collider;

// Where one particle struck a collider in the last simulation step of its system.
struct ParticleCollisionEvent
{
    // World-space point of impact on the collider's surface.
    glm::vec3 intersection{0.0f};
    // Unit surface normal there, facing the side the particle came from.
    glm::vec3 normal{0.0f};
    // The particle's velocity just before the impact.
    glm::vec3 velocity{0.0f};
    Ref<Collider> collider;
};
} // namespace engine
