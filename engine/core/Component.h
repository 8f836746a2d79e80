#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine
{
class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;
struct ParticleCollisionEvent;

// Base of every behaviour attached to a GameObject.
//
// Lifecycle contract:
// - Awake runs once, when the object is created (scene load, Instantiate, AddComponent) and is
//   active in the hierarchy, or later when it first becomes active. Objects built together from
//   one file get every Awake after the whole hierarchy exists and its references are resolved,
//   so Awake may look up other components but must not rely on their Awake having run.
// - OnEnable / OnDisable follow the component's enabled flag and its object's activity.
// - Start runs once, in the frame's update step, before the first Update; a component created
//   during the update walk starts in the next frame.
// - Update and LateUpdate run every frame for active, enabled components, in creation order.
// - OnDestroy runs at the end of the frame in which Destroy was asked for, for components whose
//   Awake ran. Destruction never happens in the middle of a walk.
// - Physics messages arrive in the physics step, before Update.
class Component : public Object
{
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *m_GameObject; }
    Transform& GetTransform() const;
    template <class T>
    T* GetComponent() const;

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool _Enabled);
    bool IsActiveAndEnabled() const;
    bool HasAwoken() const { return m_Awoken; }
    bool HasStarted() const { return m_Started; }
    // Creation order within the run; Update walks follow it.
    uint64_t GetCreationOrder() const { return m_CreationOrder; }
    // The registered type name ("PaintTarget"); empty for unregistered classes.
    const std::string& GetTypeName() const { return m_TypeName; }

    RoutineHandle StartRoutine(Routine _Routine);
    void StopRoutine(RoutineHandle& _Handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // Why the component cannot be loaded into _Scene (the scene file or a template instanced
    // there); empty when it can. A refusal makes the load fail with that reason.
    virtual std::string RefuseScene(const Scene& /*_Scene*/) const { return {}; }

    virtual void OnTriggerEnter(Collider& /*_Other*/) {}
    virtual void OnCollisionEnter(const Collision& /*_Collision*/) {}
    virtual void OnCollisionStay(const Collision& /*_Collision*/) {}
    virtual void OnParticleCollision(GameObject& /*_Other*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class TypeRegistry;

    GameObject* m_GameObject = nullptr;
    std::string m_TypeName;
    uint64_t m_CreationOrder = 0;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnabledCalled = false;
};
} // namespace engine

#include "engine/core/GameObject.h"

namespace engine
{
template <class T>
T* Component::GetComponent() const
{
    return m_GameObject->GetComponent<T>();
}
} // namespace engine
