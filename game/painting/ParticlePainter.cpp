/*
 * Turns particle collision messages into paint: the handler fetches the emitter's impacts on the
 * struck object and paints one splat for each with the component's brush. The emitter reference
 * and the event buffer stay in the component from one message to the next.
 */
#include "game/painting/ParticlePainter.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/painting/PaintTarget.h"

ENGINE_REGISTER_COMPONENT(Velvik::ParticlePainter, "ParticlePainter")

namespace Velvik
{
void ParticlePainter::DeclareFields(engine::Fields<ParticlePainter>& _F)
{
    _F.Add("brush", &ParticlePainter::brush).Add("RandomChannel", &ParticlePainter::RandomChannel);
}

void ParticlePainter::Start()
{
    part = GetComponent<engine::ParticleSystem>();
    collisionEvents.clear();
}

void ParticlePainter::OnParticleCollision(engine::GameObject& _Other)
{
    PaintTarget* target = _Other.GetComponent<PaintTarget>();
    // Impacts in the physics step of the painter's first frame come before its start.
    if (!part)
        part = GetComponent<engine::ParticleSystem>();
    engine::ParticleSystem* system = part.Get();
    // Leaving before the draw below keeps the brush unchanged when there is nothing to paint.
    if (!target || !system)
        return;
    if (RandomChannel)
        brush.splatChannel = engine::Random::Range(0, 4);
    // The loop is bounded by the returned count, not by the size of the reused buffer.
    const int count = system->GetCollisionEvents(_Other, collisionEvents);
    for (int i = 0; i < count; ++i)
        PaintTarget::PaintObject(target, collisionEvents[static_cast<size_t>(i)].intersection,
                                 collisionEvents[static_cast<size_t>(i)].normal, brush);
}
} // namespace Velvik
