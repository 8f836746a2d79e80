/*
 * Turns collision contacts into splats: each contact whose object carries a PaintTarget is painted
 * with the shared brush, and the others are skipped.
 */
#include "game/painting/CollisionPainter.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/painting/PaintTarget.h"

ENGINE_REGISTER_COMPONENT(Velvik::CollisionPainter, "CollisionPainter")

namespace Velvik
{
void CollisionPainter::DeclareFields(engine::Fields<CollisionPainter>& _F)
{
    _F.Add("brush", &CollisionPainter::brush).Add("RandomChannel", &CollisionPainter::RandomChannel);
}

void CollisionPainter::HandleCollision(const engine::Collision& _Collision)
{
    for (const engine::ContactPoint& contact : _Collision.contacts)
    {
        // The collider's own object is preferred, as contacts of one collision may touch different
        // colliders; the collision's object serves when a contact names none.
        const engine::GameObject* other =
            contact.otherCollider ? &contact.otherCollider->GetGameObject() : _Collision.gameObject;
        PaintTarget* target = other ? other->GetComponent<PaintTarget>() : nullptr;
        if (!target)
            continue;
        // Drawn only after a target is found. The upper bound is exclusive, so the draw gives 0 to
        // 3 and does not pick an erasing channel.
        if (RandomChannel)
            brush.splatChannel = engine::Random::Range(0, 4);
        // The contact normal points from the other object toward this one: out of its surface.
        PaintTarget::PaintObject(target, contact.point, contact.normal, brush);
    }
}
} // namespace Velvik
