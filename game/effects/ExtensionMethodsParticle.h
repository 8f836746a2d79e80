#pragma once

#include <glm/vec4.hpp>

namespace engine
{
class ParticleSystem;
}

namespace game
{
// Small operations on particle emitters.
class ExtensionMethodsParticle
{
public:
    // One constant start colour for the particles emitted from now on; those alive keep theirs.
    static void SetColor(engine::ParticleSystem& _System, const glm::vec4& _Color);
};
} // namespace game
