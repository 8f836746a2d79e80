#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleCollisionEvent.h"
#include "game/painting/Brush.h"

#include <vector>

namespace engine
{
class ParticleSystem;
}

namespace Velvik
{
// Paints every paintable object that the particles of its object's emitter hit: one splat per
// impact reported in the emitter's collision message for that object.
class ParticlePainter : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<ParticlePainter>& _F);

    Brush brush;
    // A random channel 0 to 3 for each message, shared by its impacts.
    bool RandomChannel = false;
    engine::Ref<engine::ParticleSystem> part;
    std::vector<engine::ParticleCollisionEvent> collisionEvents;

    void Start() override;
    void OnParticleCollision(engine::GameObject& _Other) override;
};
} // namespace Velvik
