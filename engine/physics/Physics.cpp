/*
 * Gives game code a static entry to ray casts, overlap tests, sphere casts, gravity and layer
 * rules. Each call goes straight to the one PhysicsWorld and returns its answer unchanged. Nothing
 * is stored or checked here, so limits on arguments and the lasting effect of the setters are the
 * world's concern.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine
{
std::optional<RaycastHit> Physics::Raycast(const glm::vec3& _Origin, const glm::vec3& _Direction, float _MaxDistance,
                                           uint32_t _LayerMask)
{
    return PhysicsWorld::Get().Raycast(_Origin, _Direction, _MaxDistance, _LayerMask);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& _Ray, float _MaxDistance, uint32_t _LayerMask)
{
    // The ray is only unpacked: its direction is passed on as it stands, without being normalised
    // here.
    return PhysicsWorld::Get().Raycast(_Ray.origin, _Ray.direction, _MaxDistance, _LayerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& _Center, float _Radius, uint32_t _LayerMask)
{
    return PhysicsWorld::Get().OverlapSphere(_Center, _Radius, _LayerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(const glm::vec3& _Origin, float _Radius, const glm::vec3& _Direction,
                                               float _MaxDistance, uint32_t _LayerMask)
{
    return PhysicsWorld::Get().SphereCastAll(_Origin, _Radius, _Direction, _MaxDistance, _LayerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& _Ray, float _Radius, float _MaxDistance, uint32_t _LayerMask)
{
    // The world takes the radius between origin and direction, while this overload takes it after
    // the ray.
    return PhysicsWorld::Get().SphereCastAll(_Ray.origin, _Radius, _Ray.direction, _MaxDistance, _LayerMask);
}

glm::vec3 Physics::GetGravity() { return PhysicsWorld::Get().GetGravity(); }
void Physics::SetGravity(const glm::vec3& _Gravity) { PhysicsWorld::Get().SetGravity(_Gravity); }

void Physics::IgnoreLayerCollision(int _LayerA, int _LayerB, bool _Ignore)
{
    PhysicsWorld::Get().IgnoreLayerCollision(_LayerA, _LayerB, _Ignore);
}

bool Physics::GetIgnoreLayerCollision(int _LayerA, int _LayerB)
{
    return PhysicsWorld::Get().GetIgnoreLayerCollision(_LayerA, _LayerB);
}
} // namespace engine
