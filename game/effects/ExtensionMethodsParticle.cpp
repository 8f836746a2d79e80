#include "game/effects/ExtensionMethodsParticle.h"

#include "engine/render/ParticleSystem.h"

namespace game
{
// Our emitters have only the constant start-colour mode, so nothing of a gradient is left to clear.
void ExtensionMethodsParticle::SetColor(engine::ParticleSystem& _System, const glm::vec4& _Color)
{
    _System.m_StartColor = _Color;
}
} // namespace game
