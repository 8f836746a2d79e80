/*
 * Mirrors colliders and rigidbodies into a Bullet world, steps that world, and answers ray, sphere
 * and sweep queries from it. In a frame, Sync brings the Bullet objects in line with the
 * transforms, Simulate steps them and writes dynamic poses back, and the two deliver passes then
 * turn manifolds and overlap tests into component messages. Each collider keeps a record of what
 * it was built from, and comparing that record with its present state decides between doing
 * nothing, pushing a pose and rebuilding. Queries sync as well, so even a raycast may rebuild
 * Bullet objects. Colliders and bodies are held by raw pointer and must be removed before they
 * die.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace engine
{
namespace
{
// The longest sub-step aimed for, not an exact one: Simulate cuts the frame into equal parts of at
// most about this length.
constexpr float c_FixedStep = 1.0f / 60.0f;
// Past this count the sub-steps grow longer instead of more numerous: a frame of 0.1 s runs four
// steps of 0.025 s.
constexpr int c_MaxSubSteps = 4;
// Shorter moves than this are not swept against trigger volumes.
constexpr float c_MinSweep = 1e-5f;

// World-space pose, with the scale kept apart because a Bullet transform carries only rotation and
// translation; scale goes into the shape itself.
struct Pose
{
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

Pose PoseOf(const Transform& _Transform)
{
    return {_Transform.GetPosition(), _Transform.GetRotation(), _Transform.GetLossyScale()};
}

// False both without a body and with a kinematic one, so the pair filter treats those two cases
// alike.
bool IsDynamic(const Collider& _Collider)
{
    const Rigidbody* body = _Collider.GetAttachedRigidbody();
    return body && !body->IsKinematic();
}

// Ids rather than pointers key the remembered pairs and break ties in sorting, so the order of
// results does not hang on memory addresses.
uint64_t IdOf(const Collider& _Collider) { return _Collider.GetInstanceId(); }

// A point in the unscaled space of a shape; a zero scale axis is left as it is.
glm::vec3 Unscale(const glm::vec3& _Point, const glm::vec3& _Scale)
{
    glm::vec3 out = _Point;
    // Point (4, 3, 0) with scale (2, 0, 1) gives (2, 3, 0): the zero axis is skipped to avoid a
    // division by zero.
    for (int i = 0; i < 3; ++i)
        if (_Scale[i] != 0.0f)
            out[i] /= _Scale[i];
    return out;
}

// Sends a message to every enabled component of an object, on a copy of its component list.
template <class F>
void SendToObject(GameObject& _Object, F&& _Send)
{
    // A handler may add or remove components, which would break a loop over the live list.
    // Components added by a handler do not get the message being sent.
    std::vector<Ref<Component>> components;
    components.reserve(_Object.GetAllComponents().size());
    for (const auto& component : _Object.GetAllComponents())
        components.emplace_back(component.get());
    for (Ref<Component>& ref : components)
    {
        // Looked up and checked again right before each send, because a handler that ran earlier
        // in this loop may have disabled or destroyed this component.
        Component* component = ref.Get();
        if (!component || !component->HasAwoken() || !component->IsActiveAndEnabled() ||
            component->GetGameObject().IsMarkedForDestroy())
            continue;
        _Send(*component);
    }
}

// Never lets Bullet pair triggers or two colliders that are not simulated: trigger overlaps come from
// contact tests, and static geometry needs no manifold.
struct PairFilter final : btOverlapFilterCallback
{
    // Must be set before the first pair is tested; the PhysicsWorld constructor does so.
    const PhysicsWorld* world = nullptr;
    // Bullet calls this when two bounding boxes begin to overlap, and NeedsContact calls it again
    // later for manifolds that already exist. It reads the present state of both colliders, so the
    // answer for a pair can change over time.
    bool needBroadphaseCollision(btBroadphaseProxy* _P0, btBroadphaseProxy* _P1) const override
    {
        const Collider* a = PhysicsWorld::ColliderOf(static_cast<btCollisionObject*>(_P0->m_clientObject));
        const Collider* b = PhysicsWorld::ColliderOf(static_cast<btCollisionObject*>(_P1->m_clientObject));
        if (!a || !b || a->IsTrigger() || b->IsTrigger())
            return false;
        if (!IsDynamic(*a) && !IsDynamic(*b))
            return false;
        // Colliders on one object never pair with each other, whatever the layer masks say.
        return &a->GetGameObject() != &b->GetGameObject() && world->CollidesWith(*a, *b);
    }
};

// The layer range is checked before the shift, since shifting a 32-bit value by 32 or more is
// undefined. Layer 3 passes when the mask has the bit of value 8.
bool PassesQueryMask(const Collider& _Collider, uint32_t _Mask)
{
    const int layer = _Collider.GetGameObject().GetLayer();
    return !_Collider.IsTrigger() && layer >= 0 && layer < 32 && (_Mask & (1u << layer)) != 0;
}

// Keeps the nearest hit of one ray. The base class starts m_closestHitFraction at 1, the end of
// the ray, and each accepted hit lowers it.
struct ClosestRay final : btCollisionWorld::RayResultCallback
{
    // Zero lets nothing through, so the caller has to set it before the test.
    uint32_t mask = 0;
    btVector3 normal;
    int triangle = -1;

    bool needsCollision(btBroadphaseProxy* _Proxy) const override
    {
        const Collider* c = PhysicsWorld::ColliderOf(static_cast<btCollisionObject*>(_Proxy->m_clientObject));
        return c && PassesQueryMask(*c, mask);
    }
    // The returned fraction is where Bullet cuts the ray for the rest of the test. Returning the
    // old value for a skipped shape leaves the ray at its present length, so things behind that
    // shape can still be hit.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& _Result, bool _NormalInWorldSpace) override
    {
        const Collider* c = PhysicsWorld::ColliderOf(_Result.m_collisionObject);
        // A ray that starts inside a solid shape does not hit that shape: a projectile casting
        // from its own position must not meet its own collider.
        if (c && c->IsConvexShape() && _Result.m_hitFraction <= 0.0f)
            return m_closestHitFraction;
        // No comparison with the previous hit is needed, as Bullet reports only hits nearer than
        // m_closestHitFraction.
        m_closestHitFraction = _Result.m_hitFraction;
        m_collisionObject = _Result.m_collisionObject;
        // A normal given in the object's space is turned by the object's rotation; translation
        // does not apply to a direction.
        normal = _NormalInWorldSpace ? _Result.m_hitNormalLocal
                                     : m_collisionObject->getWorldTransform().getBasis() * _Result.m_hitNormalLocal;
        // Shape info comes with hits on triangle meshes; -1 marks a hit with no triangle, and
        // Raycast then skips the mesh details.
        triangle = _Result.m_localShapeInfo ? _Result.m_localShapeInfo->m_triangleIndex : -1;
        return _Result.m_hitFraction;
    }
};

// Every collider touching a test object: overlap queries (non-triggers in the mask) and trigger
// volumes (colliders the trigger may report).
struct TouchingCollector final : btCollisionWorld::ContactResultCallback
{
    // The object being tested, needed to tell which side of a contact is the other one. Set it,
    // and accept, before the test.
    const btCollisionObject* self = nullptr;
    std::function<bool(const Collider&)> accept;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* _Proxy) const override
    {
        const Collider* c = PhysicsWorld::ColliderOf(static_cast<btCollisionObject*>(_Proxy->m_clientObject));
        return c && accept(*c);
    }
    btScalar addSingleResult(btManifoldPoint& _Point, const btCollisionObjectWrapper* _A, int, int,
                             const btCollisionObjectWrapper* _B, int, int) override
    {
        // Contact tests also report near misses at small positive distances.
        if (_Point.getDistance() > 0.0f)
            return 0.0f;
        // Bullet may hand over the tested object as either side of the contact.
        const btCollisionObject* other = _A->getCollisionObject() == self ? _B->getCollisionObject() : _A->getCollisionObject();
        // A pair can produce several contact points, so a collider already found is not added
        // again.
        if (Collider* c = PhysicsWorld::ColliderOf(other); c && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0.0f;
    }
};

// Gathers what a moving convex shape meets along its path. DeliverTriggers uses it to find trigger
// volumes that were passed through, SphereCastAll to find solid colliders.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback
{
    std::function<bool(const Collider&)> accept;
    struct Hit
    {
        Collider* collider;
        float fraction;
        btVector3 point;
        btVector3 normal;
        int triangle;
    };
    // One hit per collider, the earliest (meshes report one per triangle).
    std::map<Collider*, Hit> hits;

    bool needsCollision(btBroadphaseProxy* _Proxy) const override
    {
        const Collider* c = PhysicsWorld::ColliderOf(static_cast<btCollisionObject*>(_Proxy->m_clientObject));
        return c && accept(*c);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& _Result, bool _NormalInWorldSpace) override
    {
        Collider* c = PhysicsWorld::ColliderOf(_Result.m_hitCollisionObject);
        if (!c)
            return m_closestHitFraction;
        const btVector3 normal = _NormalInWorldSpace
                                     ? _Result.m_hitNormalLocal
                                     : _Result.m_hitCollisionObject->getWorldTransform().getBasis() * _Result.m_hitNormalLocal;
        const int triangle = _Result.m_localShapeInfo ? _Result.m_localShapeInfo->m_triangleIndex : -1;
        auto it = hits.find(c);
        // If a mesh reports triangles at fractions 0.6, 0.4 and 0.5 in turn, the second replaces
        // the first and the third is dropped.
        if (it == hits.end() || _Result.m_hitFraction < it->second.fraction)
            hits[c] = {c, _Result.m_hitFraction, _Result.m_hitPointLocal, normal, triangle};
        // Keep the whole sweep: every hit is wanted, not the closest.
        return m_closestHitFraction;
    }
};
} // namespace

// The order of the members matters: the world takes the addresses of the four parts above it, so
// it has to be constructed after them and destroyed before them.
struct BulletParts
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
};

PhysicsWorld& PhysicsWorld::Get()
{
    // Never destroyed: colliders of a scene torn down at exit still unregister from it.
    static PhysicsWorld* s_World = new PhysicsWorld();
    return *s_World;
}

PhysicsWorld::PhysicsWorld() : m_Bullet(std::make_unique<BulletParts>())
{
    // With all bits set, each layer collides with each other layer until a pair is ignored.
    m_LayerCollisionMasks.fill(~0u);
    m_Bullet->filter.world = this;
    m_Bullet->world.getPairCache()->setOverlapFilterCallback(&m_Bullet->filter);
    // World gravity stays zero because gravity is set per body in ApplyBodySettings, which lets a
    // single body opt out.
    m_Bullet->world.setGravity(btVector3(0, 0, 0));
}

// Defined here, where BulletParts is a complete type, as the unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Build stores the collider in the user pointer. The result is null for an object without one,
// such as the probe in OverlapSphere, so callers check it.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* _Object)
{
    return _Object ? static_cast<Collider*>(_Object->getUserPointer()) : nullptr;
}

void PhysicsWorld::IgnoreLayerCollision(int _LayerA, int _LayerB, bool _Ignore)
{
    // Layers outside 0 to 31 have no bit in the masks and are ignored without a message.
    if (_LayerA < 0 || _LayerA >= 32 || _LayerB < 0 || _LayerB >= 32)
        return;
    // Both directions are changed together, which keeps the table symmetric: ignoring layers 3 and
    // 5 clears bit 5 in mask 3 and bit 3 in mask 5.
    const uint32_t a = 1u << _LayerA, b = 1u << _LayerB;
    if (_Ignore)
    {
        m_LayerCollisionMasks[_LayerA] &= ~b;
        m_LayerCollisionMasks[_LayerB] &= ~a;
    }
    else
    {
        m_LayerCollisionMasks[_LayerA] |= b;
        m_LayerCollisionMasks[_LayerB] |= a;
    }
    // Bullet keeps the pairs it has made; colliders enter the world again to be paired anew.
    for (Collider* c : m_Colliders)
        c->m_NeedsBuild = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int _LayerA, int _LayerB) const
{
    if (_LayerA < 0 || _LayerA >= 32 || _LayerB < 0 || _LayerB >= 32)
        return false;
    return (m_LayerCollisionMasks[_LayerA] & (1u << _LayerB)) == 0;
}

// Reading one direction is enough because IgnoreLayerCollision changes both. A layer outside the
// table collides with everything, in line with GetIgnoreLayerCollision returning false for it.
bool PhysicsWorld::CollidesWith(const Collider& _A, const Collider& _B) const
{
    const int a = _A.GetGameObject().GetLayer(), b = _B.GetGameObject().GetLayer();
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return true;
    return (m_LayerCollisionMasks[a] & (1u << b)) != 0;
}

// Both colliders need a Bullet object in the world, since the filter is asked through their
// broadphase handles.
bool PhysicsWorld::NeedsContact(const Collider& _A, const Collider& _B) const
{
    return m_Bullet->filter.needBroadphaseCollision(_A.m_Object->getBroadphaseHandle(), _B.m_Object->getBroadphaseHandle());
}

// --- registration --------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& _Collider)
{
    if (_Collider.m_Registered)
        return;
    _Collider.m_Registered = true;
    // Nothing enters Bullet here; the next Sync builds the object, so adding a collider and then
    // setting its fields costs one build.
    _Collider.m_NeedsBuild = true;
    m_Colliders.push_back(&_Collider);
}

void PhysicsWorld::Remove(Collider& _Collider)
{
    if (!_Collider.m_Registered)
        return;
    // Read before Teardown, which clears m_Body.
    const bool carriedBody = _Collider.m_Body != nullptr;
    Teardown(_Collider);
    _Collider.m_Registered = false;
    std::erase(m_Colliders, &_Collider);
    // Without this, a collider that is added again while touching the same thing would be taken
    // for an old contact and get a stay message instead of an enter.
    ForgetPairs(IdOf(_Collider));
    // Another collider of the object may now carry its body.
    if (carriedBody)
        MarkObjectDirty(_Collider.GetGameObject());
    // Bodies resting on it must fall.
    for (Rigidbody* body : m_Bodies)
        if (body->m_Rigid)
            body->m_Rigid->activate(true);
}

void PhysicsWorld::Add(Rigidbody& _Body)
{
    if (_Body.m_Active)
        return;
    _Body.m_Active = true;
    m_Bodies.push_back(&_Body);
    // Colliders of the object were built as static while it had no active body; rebuilding lets
    // one of them take this body up.
    MarkObjectDirty(_Body.GetGameObject());
}

void PhysicsWorld::Remove(Rigidbody& _Body)
{
    if (!_Body.m_Active)
        return;
    // Must come while the body is still linked to its collider, because Teardown saves the
    // velocities into the component. The collider stays registered and is built as static in the
    // next Sync.
    if (_Body.m_Collider)
        Teardown(*_Body.m_Collider);
    _Body.m_Active = false;
    std::erase(m_Bodies, &_Body);
    MarkObjectDirty(_Body.GetGameObject());
}

// Drops the shape at once rather than at the next Sync, so until then the collider is absent from
// the Bullet world.
void PhysicsWorld::Invalidate(Collider& _Collider)
{
    if (_Collider.m_Registered)
    {
        const bool carriedBody = _Collider.m_Body != nullptr;
        Teardown(_Collider);
        if (carriedBody)
            MarkObjectDirty(_Collider.GetGameObject());
    }
    else
        _Collider.m_Shape.reset();
}

// Marks colliders on exactly this object; those on its children are not touched. The rebuild
// itself waits for Sync.
void PhysicsWorld::MarkObjectDirty(const GameObject& _Object)
{
    for (Collider* c : m_Colliders)
        if (&c->GetGameObject() == &_Object)
            c->m_NeedsBuild = true;
}

void PhysicsWorld::ForgetPairs(uint64_t _Id)
{
    std::erase_if(m_Contacts, [_Id](const PairKey& _K) { return _K.a == _Id || _K.b == _Id; });
    std::erase_if(m_TriggerOverlaps, [_Id](const PairKey& _K) { return _K.a == _Id || _K.b == _Id; });
}

// Picks the body a collider will carry, or null to build it as a static object. The body must sit
// on the same object and be active; a body on a parent is not looked for.
Rigidbody* PhysicsWorld::FindBodyFor(Collider& _Collider) const
{
    if (_Collider.m_IsTrigger)
        return nullptr;
    Rigidbody* body = _Collider.GetGameObject().GetComponent<Rigidbody>();
    // A body is carried by one collider, the first to be built. A second collider on the same
    // object gets null here until the first lets the body go.
    if (!body || !body->m_Active || (body->m_Collider && body->m_Collider != &_Collider))
        return nullptr;
    if (!_Collider.IsConvexShape())
    {
        // Static, so the warning appears once per run and names only the first such object.
        static bool s_Warned = false;
        if (!s_Warned)
            Log::Warning("A mesh collider cannot be simulated; it stays static on " + _Collider.GetGameObject().GetName());
        s_Warned = true;
        return nullptr;
    }
    return body;
}

// --- building and moving -------------------------------------------------------------------------

namespace
{
// The center is in local space, so it is scaled, then rotated, then moved. Center (0, 1, 0), scale
// 2, no rotation and position (5, 0, 0) put the shape at (5, 2, 0). WriteBack does the reverse.
btTransform ShapeTransform(const Pose& _Pose, const glm::vec3& _Center)
{
    return btTransform(ToBt(_Pose.rotation), ToBt(_Pose.position + _Pose.rotation * (_Pose.scale * _Center)));
}
} // namespace

void PhysicsWorld::Build(Collider& _Collider)
{
    Transform& transform = _Collider.GetTransform();
    const Pose pose = PoseOf(transform);
    // Cleared before the early return below, so a collider that yields no shape is not rebuilt in
    // each Sync; it is tried again once something about it changes.
    _Collider.m_NeedsBuild = false;
    _Collider.m_BuiltKey = _Collider.GetShapeKey(pose.scale);
    _Collider.m_BuiltScale = pose.scale;
    _Collider.m_BuiltCenter = _Collider.GetLocalCenter();
    _Collider.m_BuiltTrigger = _Collider.m_IsTrigger;
    _Collider.m_BuiltLayer = _Collider.GetGameObject().GetLayer();
    _Collider.m_BuiltMatrix = transform.GetLocalToWorldMatrix();
    // The next trigger pass then only notes the pose, instead of sweeping from where the collider
    // was before the rebuild.
    _Collider.m_HasSweepStart = false;
    _Collider.m_Shape = _Collider.BuildShape(pose.scale);
    if (!_Collider.m_Shape)
        return;

    const btTransform xf = ShapeTransform(pose, _Collider.m_BuiltCenter);
    if (Rigidbody* body = FindBodyFor(_Collider))
    {
        const bool kinematic = body->m_IsKinematic;
        // Bullet takes mass 0 to mean immovable, which suits a kinematic body. The lower bound
        // keeps a dynamic body with zero or negative mass from turning immovable.
        const float mass = kinematic ? 0.0f : std::max(body->m_Mass, 1e-6f);
        btVector3 inertia(0, 0, 0);
        if (!kinematic)
            _Collider.m_Shape->calculateLocalInertia(mass, inertia);
        // There is no motion state: poses are read straight from the world transform in WriteBack.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, _Collider.m_Shape.get(), inertia);
        info.m_startWorldTransform = xf;
        auto rigid = std::make_unique<btRigidBody>(info);
        // Without this flag, adding the body to the world would overwrite its own gravity with
        // that of the world, which is zero.
        rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (kinematic)
            rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Few bodies live long here; sleeping would only need waking whenever a static collider moves.
        rigid->setActivationState(DISABLE_DEACTIVATION);
        // Has to be set before the body is added: adding looks for overlapping pairs at once, and
        // the filter refuses an object with no collider.
        rigid->setUserPointer(&_Collider);
        // Kinematic bodies need an explicit group: Bullet would put them with the static ones.
        m_Bullet->world.addRigidBody(rigid.get(), kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
        body->m_Rigid = rigid.get();
        body->m_Collider = &_Collider;
        body->m_BuiltMass = body->m_Mass;
        body->m_BuiltKinematic = kinematic;
        _Collider.m_Body = body;
        // Puts back the motion that Teardown saved, so a rebuild in mid-flight does not stop the
        // body.
        if (!kinematic)
        {
            rigid->setLinearVelocity(ToBt(body->m_Velocity));
            rigid->setAngularVelocity(ToBt(body->m_AngularVelocity));
            rigid->applyTorqueImpulse(ToBt(body->m_PendingTorqueImpulse));
        }
        // An impulse acts once, so it is cleared here; for a kinematic body it is dropped unused.
        body->m_PendingTorqueImpulse = glm::vec3(0.0f);
        // Comes after m_Rigid and m_BuiltKinematic are set, since it reads both.
        ApplyBodySettings(*body);
        // The collider owns the Bullet object; body->m_Rigid is a plain pointer to the same object
        // and Teardown resets it.
        _Collider.m_Object = std::move(rigid);
    }
    else
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(_Collider.m_Shape.get());
        object->setWorldTransform(xf);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        // Triggers are built in this branch too, flagged so that they push nothing.
        if (_Collider.m_IsTrigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        object->setUserPointer(&_Collider);
        m_Bullet->world.addCollisionObject(object.get(),
                                           _Collider.m_IsTrigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter,
                                           btBroadphaseProxy::AllFilter);
        _Collider.m_Object = std::move(object);
    }
    _Collider.m_InWorld = true;
    m_WorldBoxDirty = true;
}

// Undoes Build but leaves the collider registered and marked, so the next Sync builds it again.
// Calling it on a collider that has no Bullet object does no harm.
void PhysicsWorld::Teardown(Collider& _Collider)
{
    if (_Collider.m_Object)
    {
        if (Rigidbody* body = _Collider.m_Body)
        {
            // The component keeps the motion for when a body exists again.
            auto* rigid = static_cast<btRigidBody*>(_Collider.m_Object.get());
            // Tests how the body was built, not its present setting: a body just switched to
            // kinematic still has its last dynamic velocity saved here.
            if (!body->m_BuiltKinematic)
            {
                body->m_Velocity = ToGlm(rigid->getLinearVelocity());
                body->m_AngularVelocity = ToGlm(rigid->getAngularVelocity());
            }
            body->m_Rigid = nullptr;
            body->m_Collider = nullptr;
        }
        // The world holds a raw pointer, so the object leaves it before being freed. The shape
        // goes last, as the object points to it.
        m_Bullet->world.removeCollisionObject(_Collider.m_Object.get());
        _Collider.m_Object.reset();
    }
    _Collider.m_Body = nullptr;
    _Collider.m_Shape.reset();
    _Collider.m_InWorld = false;
    _Collider.m_NeedsBuild = true;
    m_WorldBoxDirty = true;
}

// Pushes the settings that need no rebuild. With drag 2 the damping is 1 - e^-2, about 0.865, and
// Bullet then lowers the speed by the factor e^(-2t) however the time is split into sub-steps.
void PhysicsWorld::ApplyBodySettings(Rigidbody& _Body)
{
    btRigidBody* rigid = _Body.m_Rigid;
    if (!rigid || _Body.m_BuiltKinematic)
        return;
    rigid->setGravity(_Body.m_UseGravity ? ToBt(m_Gravity) : btVector3(0, 0, 0));
    // Drag is a rate per second; Bullet's damping is the fraction of speed lost per second.
    rigid->setDamping(1.0f - std::exp(-std::max(_Body.m_Drag, 0.0f)), 1.0f - std::exp(-std::max(_Body.m_AngularDrag, 0.0f)));
}

// Moves an existing Bullet object to its transform. Sync calls it only when shape, center, layer
// and trigger state still match the build; other changes need a rebuild.
void PhysicsWorld::PushPose(Collider& _Collider)
{
    Transform& transform = _Collider.GetTransform();
    const Pose pose = PoseOf(transform);
    const btTransform xf = ShapeTransform(pose, _Collider.m_BuiltCenter);
    btCollisionObject* object = _Collider.m_Object.get();
    object->setWorldTransform(xf);
    if (_Collider.m_Body)
    {
        // A dynamic body moved by hand is teleported and keeps its velocity; a kinematic one
        // gets its velocity from the move (Bullet compares with the previous pose).
        auto* rigid = static_cast<btRigidBody*>(object);
        if (!_Collider.m_Body->m_BuiltKinematic)
            rigid->setInterpolationWorldTransform(xf);
        rigid->activate(true);
    }
    // Queries find candidates through the bounding boxes, and without this they would look for the
    // collider at its old place until the next step.
    m_Bullet->world.updateSingleAabb(object);
    _Collider.m_BuiltMatrix = transform.GetLocalToWorldMatrix();
    m_WorldBoxDirty = true;
}

// With _Fields, colliders are compared field by field even if they have not moved, and body
// settings are applied too. Without it, as in queries, unmarked colliders that did not move are
// skipped.
void PhysicsWorld::Sync(bool _Fields)
{
    for (size_t i = 0; i < m_Colliders.size(); ++i)
    {
        Collider& c = *m_Colliders[i];
        Transform& transform = c.GetTransform();
        const glm::mat4& matrix = transform.GetLocalToWorldMatrix();
        // An exact comparison works because Build, PushPose and WriteBack each store the matrix
        // they end with. Motion from the simulation is thus not mistaken for a move by hand.
        const bool moved = matrix != c.m_BuiltMatrix;
        // Setters mark their collider; fields written directly are compared once a frame.
        if (!c.m_NeedsBuild && (_Fields || moved))
        {
            // An unchanged matrix means an unchanged scale, which saves working it out again.
            const glm::vec3 scale = moved ? transform.GetLossyScale() : c.m_BuiltScale;
            if (c.m_IsTrigger != c.m_BuiltTrigger || c.GetGameObject().GetLayer() != c.m_BuiltLayer ||
                c.GetLocalCenter() != c.m_BuiltCenter ||
                c.GetShapeKey(scale) != c.m_BuiltKey)
                c.m_NeedsBuild = true;
        }
        if (c.m_NeedsBuild)
        {
            const bool carriedBody = c.m_Body != nullptr;
            Teardown(c);
            Build(c);
            // The collider gave up its body, for instance by becoming a trigger, so others on the
            // object may take it. Those later in the list are rebuilt in this loop, earlier ones
            // in the next Sync.
            if (carriedBody && !c.m_Body)
                MarkObjectDirty(c.GetGameObject());
        }
        else if (moved && c.m_InWorld)
            PushPose(c);
        else if (moved)
            c.m_BuiltMatrix = matrix;
    }
    if (m_WorldBoxDirty)
        UpdateWorldBox();
    if (!_Fields)
        return;
    for (Rigidbody* body : m_Bodies)
    {
        // Mass and the kinematic state are fixed when the Bullet body is made, so a change in
        // either needs a new one. Velocities survive through Teardown and Build.
        if (body->m_Collider && (body->m_Mass != body->m_BuiltMass || body->m_IsKinematic != body->m_BuiltKinematic))
        {
            Collider& c = *body->m_Collider;
            Teardown(c);
            Build(c);
        }
        // Applied on each full Sync, so changes to gravity or drag take effect without any
        // marking.
        ApplyBodySettings(*body);
    }
    // The body loop above may have rebuilt colliders after the box was first brought up to date.
    if (m_WorldBoxDirty)
        UpdateWorldBox();
}

void PhysicsWorld::UpdateWorldBox()
{
    m_WorldBoxDirty = false;
    bool any = false;
    glm::vec3 lo(0.0f), hi(0.0f);
    for (const Collider* c : m_Colliders)
    {
        if (!c->m_InWorld)
            continue;
        const btBroadphaseProxy* proxy = c->m_Object->getBroadphaseHandle();
        const glm::vec3 a = ToGlm(proxy->m_aabbMin), b = ToGlm(proxy->m_aabbMax);
        // The first box is taken as it is. Starting from zero would pull the origin in: a lone box
        // from 10 to 12 would become 0 to 12.
        lo = any ? glm::min(lo, a) : a;
        hi = any ? glm::max(hi, b) : b;
        any = true;
    }
    m_WorldMin = lo;
    m_WorldMax = hi;
}

// Shortens a query to what can matter and makes an infinite distance finite, which the end point
// of a Bullet ray requires. It relies on the world box, so Sync must come first.
float PhysicsWorld::ClampLength(const glm::vec3& _Origin, float _MaxDistance) const
{
    // Written as a negation so that NaN also gives 0.
    if (!(_MaxDistance > 0.0f))
        return 0.0f;
    // Past the farthest collider a ray meets nothing; a shorter ray keeps the hit fraction precise.
    const glm::vec3 center = (m_WorldMin + m_WorldMax) * 0.5f;
    // Distance to the box center, plus half the diagonal, plus a margin of 1. For a box from -5 to
    // 5 on each axis and an origin at (20, 0, 0) that is 20 + 8.66 + 1, so an infinite ray becomes
    // about 29.66 long.
    const float reach = glm::length(_Origin - center) + glm::length(m_WorldMax - m_WorldMin) * 0.5f + 1.0f;
    return std::min(_MaxDistance, reach);
}

// --- the step ------------------------------------------------------------------------------------

void PhysicsWorld::StepFrame(float _DeltaTime)
{
    PhysicsWorld& world = Get();
    world.Sync();
    // With no time passing the transforms are still synced, but nothing is simulated and no
    // message is sent.
    if (!(_DeltaTime > 0.0f))
        return;
    world.Simulate(_DeltaTime);
    world.DeliverCollisions();
    world.DeliverTriggers();
}

void PhysicsWorld::Simulate(float _DeltaTime)
{
    // The small subtraction absorbs rounding, so a frame of 1/60 s takes one step, not two. A
    // frame of 0.02 s is 1.2 steps long and becomes two of 0.01 s.
    const int steps = std::clamp(static_cast<int>(std::ceil(_DeltaTime / c_FixedStep - 1e-3f)), 1, c_MaxSubSteps);
    const float step = _DeltaTime / static_cast<float>(steps);
    for (int s = 0; s < steps; ++s)
    {
        for (Rigidbody* body : m_Bodies)
        {
            btRigidBody* rigid = body->m_Rigid;
            if (!rigid || body->m_BuiltKinematic)
                continue;
            // Bullet clears forces after every call, so a frame's force is applied to each sub-step.
            rigid->applyCentralForce(ToBt(body->m_PendingForce));
            rigid->applyTorque(ToBt(body->m_PendingTorque));
            // Changes the velocity directly, so mass and inertia play no part. Over the sub-steps
            // it adds up to the acceleration times the frame time.
            if (body->m_PendingAngularAcceleration != glm::vec3(0.0f))
                rigid->setAngularVelocity(rigid->getAngularVelocity() + ToBt(body->m_PendingAngularAcceleration * step));
        }
        // With 0 as the sub-step limit Bullet advances by exactly this step, rather than by its
        // own fixed clock.
        m_Bullet->world.stepSimulation(step, 0);
    }
    for (Rigidbody* body : m_Bodies)
    {
        // Cleared for bodies without a Bullet object as well, so forces given to them do not pile
        // up until one exists.
        body->m_PendingForce = body->m_PendingTorque = body->m_PendingAngularAcceleration = glm::vec3(0.0f);
        if (body->m_Collider && !body->m_BuiltKinematic)
            WriteBack(*body->m_Collider);
    }
    // Colliders that follow a body (children, triggers on it) move with it now.
    Sync();
}

void PhysicsWorld::WriteBack(Collider& _Collider)
{
    Transform& transform = _Collider.GetTransform();
    const btTransform& xf = _Collider.m_Object->getWorldTransform();
    const glm::quat rotation = ToGlm(xf.getRotation());
    const glm::vec3 scale = transform.GetLossyScale();
    // The reverse of ShapeTransform: a shape at (5, 2, 0) with center (0, 1, 0), scale 2 and no
    // rotation puts the transform back at (5, 0, 0).
    transform.SetPositionAndRotation(ToGlm(xf.getOrigin()) - rotation * (scale * _Collider.m_BuiltCenter), rotation);
    // Read back from the transform rather than computed, so that the exact comparison in Sync
    // finds the collider unmoved.
    _Collider.m_BuiltMatrix = transform.GetLocalToWorldMatrix();
    m_WorldBoxDirty = true;
}

// Works in two passes: first all contacts are copied out of Bullet, then messages are sent.
// Handlers may destroy or move colliders, which would upset a loop over live manifolds.
void PhysicsWorld::DeliverCollisions()
{
    struct Record
    {
        PairKey key;
        Ref<Collider> a;
        Ref<Collider> b;
        bool enter;
        // Points as Bullet gives them: on A, on B, normal on B (pointing toward A), distance.
        std::vector<std::array<btVector3, 3>> points;
        std::vector<float> distances;
    };
    std::map<PairKey, Record> records;
    btCollisionDispatcher& dispatcher = m_Bullet->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        Collider* a = ColliderOf(manifold->getBody0());
        Collider* b = ColliderOf(manifold->getBody1());
        if (!a || !b || manifold->getNumContacts() == 0 || !NeedsContact(*a, *b))
            continue;
        // The lower id goes first, so a pair has the same key in each frame whichever way round
        // Bullet lists it.
        if (IdOf(*a) > IdOf(*b))
            std::swap(a, b);
        const bool swapped = a != ColliderOf(manifold->getBody0());
        const PairKey key{IdOf(*a), IdOf(*b)};
        const bool wasTouching = m_Contacts.count(key) != 0;
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
            touching = touching || manifold->getContactPoint(p).getDistance() <= 0.0f;
        // A contact begins when the shapes meet, and lasts while Bullet keeps points for the pair.
        if (!wasTouching && !touching)
            continue;
        // A pair with more than one manifold shares one record, and the later manifold adds its
        // points to it.
        Record& record = records[key];
        record.key = key;
        record.a = a;
        record.b = b;
        record.enter = !wasTouching;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // The record's sides are reversed against Bullet's, so the two positions change places
            // and the normal is negated; it still points toward the record's a.
            if (swapped)
                record.points.push_back({point.getPositionWorldOnB(), point.getPositionWorldOnA(), -point.m_normalWorldOnB});
            else
                record.points.push_back({point.getPositionWorldOnA(), point.getPositionWorldOnB(), point.m_normalWorldOnB});
            record.distances.push_back(point.getDistance());
        }
    }
    // Replaced before any handler runs, so a handler that removes a collider edits the new set
    // through ForgetPairs. A pair with no record this frame is forgotten and would enter again.
    m_Contacts.clear();
    for (const auto& [key, record] : records)
        m_Contacts.insert(key);

    for (auto& [key, record] : records)
    {
        for (int side = 0; side < 2; ++side)
        {
            // Looked up anew for each side, as handlers of the first side may have destroyed a
            // collider; the second side then gets no message.
            Collider* self = (side == 0 ? record.a : record.b).Get();
            Collider* other = (side == 0 ? record.b : record.a).Get();
            if (!self || !other)
                break;
            Collision collision;
            collision.collider = other;
            collision.gameObject = &other->GetGameObject();
            collision.rigidbody = other->GetAttachedRigidbody();
            const auto velocityOf = [](const Collider& _C) {
                const Rigidbody* body = _C.GetAttachedRigidbody();
                return body ? body->GetVelocity() : glm::vec3(0.0f);
            };
            // The other's velocity as seen from self, so the sign differs between the sides. If
            // self moves at 3 toward a collider with no body, the result is -3.
            collision.relativeVelocity = velocityOf(*other) - velocityOf(*self);
            for (size_t p = 0; p < record.points.size(); ++p)
            {
                const auto& [onA, onB, normalOnB] = record.points[p];
                ContactPoint contact;
                contact.point = ToGlm((onA + onB) * 0.5f);
                // For either receiver the normal points from the other collider toward itself.
                contact.normal = ToGlm(side == 0 ? normalOnB : -normalOnB);
                contact.separation = record.distances[p];
                contact.thisCollider = self;
                contact.otherCollider = other;
                collision.contacts.push_back(contact);
            }
            const bool enter = record.enter;
            SendToObject(self->GetGameObject(), [&](Component& _C) {
                if (enter)
                    _C.OnCollisionEnter(collision);
                else
                    _C.OnCollisionStay(collision);
            });
        }
    }
}

// Collects the pairs overlapping now and those passed through since the last pass, then sends
// enter messages for pairs that were not in the previous set.
void PhysicsWorld::DeliverTriggers()
{
    std::set<PairKey> overlaps;
    btCollisionWorld& world = m_Bullet->world;
    // Where every trigger overlaps something now.
    for (Collider* trigger : m_Colliders)
    {
        if (!trigger->m_IsTrigger || !trigger->m_InWorld)
            continue;
        TouchingCollector collector;
        collector.self = trigger->m_Object.get();
        collector.accept = [this, trigger](const Collider& _Other) {
            return !_Other.IsTrigger() && &_Other.GetGameObject() != &trigger->GetGameObject() && CollidesWith(*trigger, _Other);
        };
        world.contactTest(trigger->m_Object.get(), collector);
        // The trigger comes first whatever the ids, unlike in contact keys. The sweep below uses
        // the same order, so a pair found both ways counts once.
        for (Collider* other : collector.found)
            overlaps.insert({IdOf(*trigger), IdOf(*other)});
    }
    // What every mover passed through since the last pass, so that a fast projectile cannot jump
    // over a thin trigger volume between two frames.
    for (Collider* mover : m_Colliders)
    {
        // Only a convex shape can be swept, which also makes the cast to btConvexShape below
        // valid. Triggers are not swept themselves.
        if (mover->m_IsTrigger || !mover->m_InWorld || !mover->IsConvexShape())
            continue;
        const btTransform& now = mover->m_Object->getWorldTransform();
        const glm::vec3 position = ToGlm(now.getOrigin());
        const glm::quat rotation = ToGlm(now.getRotation());
        // The first pass after a build has no start pose and only records one.
        if (mover->m_HasSweepStart && glm::length(position - mover->m_SweepPosition) > c_MinSweep)
        {
            SweepCollector collector;
            collector.accept = [this, mover](const Collider& _Other) {
                return _Other.IsTrigger() && _Other.m_InWorld && &_Other.GetGameObject() != &mover->GetGameObject() &&
                       CollidesWith(*mover, _Other);
            };
            const btTransform from(ToBt(mover->m_SweepRotation), ToBt(mover->m_SweepPosition));
            world.convexSweepTest(static_cast<const btConvexShape*>(mover->m_Shape.get()), from, now, collector);
            // A mover that went right through is absent from the next pass unless it still
            // overlaps, so flying through again gives a new enter.
            for (const auto& [trigger, hit] : collector.hits)
                overlaps.insert({IdOf(*trigger), IdOf(*mover)});
        }
        // Recorded whether or not a sweep ran, so each sweep covers just the move since the last
        // pass.
        mover->m_SweepPosition = position;
        mover->m_SweepRotation = rotation;
        mover->m_HasSweepStart = true;
    }

    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> enters;
    // Filled before any handler runs, while each id in overlaps still belongs to a collider in the
    // list.
    std::map<uint64_t, Collider*> byId;
    for (Collider* c : m_Colliders)
        byId[IdOf(*c)] = c;
    for (const PairKey& key : overlaps)
        if (!m_TriggerOverlaps.count(key))
            enters.emplace_back(byId[key.a], byId[key.b]);
    // Stored before the messages go out, so that ForgetPairs, if a handler removes a collider,
    // works on the current set.
    m_TriggerOverlaps = std::move(overlaps);

    for (auto& pair : enters)
    {
        // Named references rather than bindings: clang 14 cannot capture a structured binding.
        Ref<Collider>& triggerRef = pair.first;
        Ref<Collider>& otherRef = pair.second;
        // Both sides hear of it, each naming the other.
        if (Collider* trigger = triggerRef.Get(); trigger && otherRef)
            SendToObject(trigger->GetGameObject(), [&](Component& _C) { _C.OnTriggerEnter(*otherRef.Get()); });
        if (Collider* other = otherRef.Get(); other && triggerRef)
            SendToObject(other->GetGameObject(), [&](Component& _C) { _C.OnTriggerEnter(*triggerRef.Get()); });
    }
}

// --- queries -------------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& _Origin, const glm::vec3& _Direction, float _MaxDistance,
                                                uint32_t _LayerMask)
{
    // Skips the full field comparison to keep queries cheap; moved or marked colliders are still
    // brought up to date.
    Sync(false);
    const float directionLength = glm::length(_Direction);
    // A zero or NaN direction cannot be normalized and gives no hit.
    if (!(directionLength > 0.0f) || m_Colliders.empty())
        return std::nullopt;
    const glm::vec3 direction = _Direction / directionLength;
    const float length = ClampLength(_Origin, _MaxDistance);
    if (!(length > 0.0f))
        return std::nullopt;
    const btVector3 from = ToBt(_Origin), to = ToBt(_Origin + direction * length);
    ClosestRay callback;
    callback.mask = _LayerMask;
    m_Bullet->world.rayTest(from, to, callback);
    if (!callback.hasHit())
        return std::nullopt;
    Collider* collider = ColliderOf(callback.m_collisionObject);
    RaycastHit hit;
    // The fraction is of the clamped length, not of _MaxDistance: 0.25 of a ray cut to 40 is a
    // distance of 10.
    hit.distance = callback.m_closestHitFraction * length;
    hit.point = _Origin + direction * hit.distance;
    hit.normal = glm::normalize(ToGlm(callback.normal));
    hit.collider = collider;
    hit.triangleIndex = callback.triangle;
    if (callback.triangle >= 0)
    {
        // The inverse transform takes out position and rotation only. Scale is part of the shape,
        // so Unscale removes it separately to reach the space CompleteHit is given.
        const btVector3 local = callback.m_collisionObject->getWorldTransform().invXform(ToBt(hit.point));
        collider->CompleteHit(hit, callback.triangle, Unscale(ToGlm(local), collider->m_BuiltScale));
    }
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& _Center, float _Radius, uint32_t _LayerMask)
{
    Sync(false);
    // A radius of zero is accepted and tests a point; negative and NaN radii find nothing.
    if (m_Colliders.empty() || !(_Radius >= 0.0f))
        return {};
    btSphereShape shape(_Radius);
    // Lives on the stack and is never added to the world, so queries leave no trace in it.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(_Center)));
    TouchingCollector collector;
    collector.self = &probe;
    collector.accept = [_LayerMask](const Collider& _C) { return PassesQueryMask(_C, _LayerMask); };
    m_Bullet->world.contactTest(&probe, collector);
    // Contacts arrive in whatever order Bullet visits them; sorting by id makes the result
    // repeatable.
    std::sort(collector.found.begin(), collector.found.end(),
              [](const Collider* _A, const Collider* _B) { return IdOf(*_A) < IdOf(*_B); });
    // The move is spelled out because a member of a local object is not moved on return by itself.
    return std::move(collector.found);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const glm::vec3& _Origin, float _Radius, const glm::vec3& _Direction,
                                                    float _MaxDistance, uint32_t _LayerMask)
{
    std::vector<RaycastHit> hits;
    const float directionLength = glm::length(_Direction);
    // Unlike in OverlapSphere, a radius of zero is refused here.
    if (!(directionLength > 0.0f) || !(_Radius > 0.0f))
        return hits;
    const glm::vec3 direction = _Direction / directionLength;

    // Colliders the sphere overlaps where it starts are hit at distance 0, facing back along the sweep.
    const std::vector<Collider*> initial = OverlapSphere(_Origin, _Radius, _LayerMask);
    // The OverlapSphere call above has also synced the world, which ClampLength below depends on.
    // These hits are returned even when _MaxDistance is zero, and their point is the sphere's
    // center, not a spot on a surface.
    for (Collider* c : initial)
    {
        RaycastHit hit;
        hit.point = _Origin;
        hit.normal = -direction;
        hit.distance = 0.0f;
        hit.collider = c;
        hits.push_back(hit);
    }

    if (m_Colliders.empty() || !(_MaxDistance > 0.0f))
        return hits;
    // The clamp is meant for a thin ray, so the radius is added, without passing the caller's
    // limit. A clamp of 30, radius 2 and limit 100 give 32; with a limit of 10 the sweep stays at
    // 10.
    const float sweepLength = std::min(ClampLength(_Origin, _MaxDistance) + _Radius, _MaxDistance);
    btSphereShape shape(_Radius);
    SweepCollector collector;
    // Colliders already reported as overlapping at the start are left out, so each appears once in
    // the result.
    collector.accept = [&](const Collider& _C) {
        return PassesQueryMask(_C, _LayerMask) && std::find(initial.begin(), initial.end(), &_C) == initial.end();
    };
    const btTransform from(btQuaternion::getIdentity(), ToBt(_Origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(_Origin + direction * sweepLength));
    m_Bullet->world.convexSweepTest(&shape, from, to, collector);

    std::vector<RaycastHit> swept;
    for (const auto& [collider, found] : collector.hits)
    {
        RaycastHit hit;
        // How far the sphere's center travels before it touches, not the distance from the origin
        // to the contact point.
        hit.distance = found.fraction * sweepLength;
        hit.point = ToGlm(found.point);
        hit.normal = glm::normalize(ToGlm(found.normal));
        hit.collider = collider;
        hit.triangleIndex = found.triangle;
        if (found.triangle >= 0)
        {
            // The stored point is in world space despite the name of the Bullet field it came
            // from, hence the inverse transform.
            const btVector3 local = collider->m_Object->getWorldTransform().invXform(found.point);
            collider->CompleteHit(hit, found.triangle, Unscale(ToGlm(local), collider->m_BuiltScale));
        }
        swept.push_back(hit);
    }
    // The hits come out of a map ordered by pointer, so they are sorted by distance, with the id
    // settling equal distances.
    std::sort(swept.begin(), swept.end(), [](const RaycastHit& _A, const RaycastHit& _B) {
        if (_A.distance != _B.distance)
            return _A.distance < _B.distance;
        return IdOf(*_A.collider.Get()) < IdOf(*_B.collider.Get());
    });
    hits.insert(hits.end(), swept.begin(), swept.end());
    return hits;
}
} // namespace engine
