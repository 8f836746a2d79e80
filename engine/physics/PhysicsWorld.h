#pragma once

#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class btCollisionObject;

namespace engine
{
class Collider;
class GameObject;
class Rigidbody;
struct BulletParts;

// The one physics world. Colliders enter it when enabled and leave it when disabled or destroyed,
// so unloading a scene leaves it empty. Structural changes (a new collider, a changed size, a new
// Rigidbody) and moved transforms reach Bullet in Sync, which every step and every query runs
// first.
class PhysicsWorld
{
public:
    static PhysicsWorld& Get();

    // The physics step of the frame: push moved colliders, simulate, write bodies back to their
    // transforms, then deliver collision and trigger messages. Nothing is simulated or delivered
    // when _DeltaTime is zero (time scale 0).
    static void StepFrame(float _DeltaTime);

    // Pushes moved colliders and rebuilds changed ones. Queries skip comparing the fields of
    // colliders that did not move (setters mark their collider anyway); the step compares all.
    void Sync(bool _Fields = true);

    glm::vec3 GetGravity() const { return m_Gravity; }
    void SetGravity(const glm::vec3& _Gravity) { m_Gravity = _Gravity; }

    // The layer collision matrix: whether colliders of the two layers touch and trigger each other.
    void IgnoreLayerCollision(int _LayerA, int _LayerB, bool _Ignore);
    bool GetIgnoreLayerCollision(int _LayerA, int _LayerB) const;

    size_t GetColliderCount() const { return m_Colliders.size(); }
    const std::vector<Collider*>& GetColliders() const { return m_Colliders; }

    // Queries, on the world as Sync leaves it. Trigger volumes are never hit.
    std::optional<RaycastHit> Raycast(const glm::vec3& _Origin, const glm::vec3& _Direction, float _MaxDistance,
                                      uint32_t _LayerMask);
    std::vector<Collider*> OverlapSphere(const glm::vec3& _Center, float _Radius, uint32_t _LayerMask);
    std::vector<RaycastHit> SphereCastAll(const glm::vec3& _Origin, float _Radius, const glm::vec3& _Direction,
                                          float _MaxDistance, uint32_t _LayerMask);

    // Called by the components.
    void Add(Collider& _Collider);
    void Remove(Collider& _Collider);
    void Add(Rigidbody& _Body);
    void Remove(Rigidbody& _Body);
    // Drops a collider's Bullet object at once; it is built again before the next step or query.
    void Invalidate(Collider& _Collider);

    static Collider* ColliderOf(const btCollisionObject* _Object);
    bool CollidesWith(const Collider& _A, const Collider& _B) const;

private:
    PhysicsWorld();
    ~PhysicsWorld();

    struct PairKey
    {
        uint64_t a;
        uint64_t b;
        auto operator<=>(const PairKey&) const = default;
    };

    void Build(Collider& _Collider);
    void Teardown(Collider& _Collider);
    void PushPose(Collider& _Collider);
    void MarkObjectDirty(const GameObject& _Object);
    bool NeedsContact(const Collider& _A, const Collider& _B) const;
    void UpdateWorldBox();
    Rigidbody* FindBodyFor(Collider& _Collider) const;
    void ApplyBodySettings(Rigidbody& _Body);
    void WriteBack(Collider& _Collider);
    void Simulate(float _DeltaTime);
    void DeliverCollisions();
    void DeliverTriggers();
    void ForgetPairs(uint64_t _Id);
    float ClampLength(const glm::vec3& _Origin, float _MaxDistance) const;

    std::unique_ptr<BulletParts> m_Bullet;
    // Enabled colliders in the order they entered; queries and messages keep this order.
    std::vector<Collider*> m_Colliders;
    std::vector<Rigidbody*> m_Bodies;
    glm::vec3 m_Gravity{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, 32> m_LayerCollisionMasks;
    // Pairs touching at the last step, by collider id (smaller first), and trigger overlaps
    // (trigger, other).
    std::set<PairKey> m_Contacts;
    std::set<PairKey> m_TriggerOverlaps;
    // Union of the collider boxes, to keep unbounded rays short enough for float precision.
    glm::vec3 m_WorldMin{0.0f};
    glm::vec3 m_WorldMax{0.0f};
    bool m_WorldBoxDirty = true;
};
} // namespace engine
