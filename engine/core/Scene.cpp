/*
 * Owns the game objects of a scene and takes their components through waking, the frame calls and
 * destruction. CreateObject adds an object, FinishConstruction wakes a hierarchy, and the Run
 * methods walk m_Behaviours in creation order. MarkForDestroy only queues; DestroyMarked does the
 * work. A destroyed component leaves a null slot in m_Behaviours, so a running walk keeps its
 * indices, and Compact removes the slots once m_WalkDepth is zero.
 */
#include "engine/core/Scene.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine
{
namespace
{
uint64_t s_NextCreationOrder = 1;

// Parents come before their children, depth first: A with children B and C, and D under B, gives
// A, B, D, C.
void CollectHierarchy(GameObject& _Object, std::vector<GameObject*>& _Out)
{
    _Out.push_back(&_Object);
    Transform& t = _Object.GetTransform();
    for (size_t i = 0; i < t.GetChildCount(); ++i)
        CollectHierarchy(t.GetChild(i)->GetGameObject(), _Out);
}
} // namespace

Scene::Scene(std::string _Name, int _BuildIndex) : m_Name(std::move(_Name)), m_BuildIndex(_BuildIndex) {}

// Done in the destructor body, while the lists that destruction updates still exist.
Scene::~Scene() { DestroyAll(); }

GameObject& Scene::CreateObject(std::string _Name, Transform* _Parent, bool _UnderConstruction)
{
    m_Objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(_Name))));
    GameObject& object = *m_Objects.back();
    // A child added under an unfinished parent is unfinished too, until FinishConstruction clears
    // the flag for the hierarchy.
    object.m_UnderConstruction = _UnderConstruction || (_Parent && _Parent->GetGameObject().IsUnderConstruction());
    if (_Parent)
    {
        // Parent and child must be linked both ways before the active state is recomputed, since
        // it depends on the parent.
        object.m_Transform->m_Parent = _Parent;
        _Parent->m_Children.push_back(object.m_Transform);
        object.UpdateActiveInHierarchy();
    }
    return object;
}

void Scene::FinishConstruction(GameObject& _Root) { FinishConstruction(std::vector<GameObject*>{&_Root}); }

void Scene::FinishConstruction(const std::vector<GameObject*>& _Roots)
{
    std::vector<GameObject*> objects;
    for (GameObject* root : _Roots)
        CollectHierarchy(*root, objects);
    // Cleared for all objects before the first Awake, so no Awake meets a half-finished part of
    // its hierarchy.
    for (GameObject* object : objects)
        object->m_UnderConstruction = false;
    // Every Awake of the hierarchy first, then every OnEnable.
    std::vector<Ref<Component>> components;
    // Held as Refs, because an Awake may destroy components collected here. Inactive objects are
    // left out.
    for (GameObject* object : objects)
        if (object->IsActiveInHierarchy())
            for (const auto& component : object->m_Components)
                components.emplace_back(component.get());
    // Activity is tested again, as an earlier Awake may have switched this object off.
    for (Ref<Component>& ref : components)
        if (Component* component = ref.Get(); component && !component->m_Awoken &&
                                              component->GetGameObject().IsActiveInHierarchy())
        {
            // Set before the call, so a nested pass started from Awake does not wake it twice.
            component->m_Awoken = true;
            component->Awake();
        }
    for (Ref<Component>& ref : components)
        if (Component* component = ref.Get())
            component->GetGameObject().RefreshActivity(*component, component->GetGameObject().IsActiveInHierarchy());
}

// The counter is shared by all scenes, so a type has the same index in m_ByType of each.
size_t Scene::NextTypeIndex()
{
    static size_t s_Next = 0;
    return s_Next++;
}

// The first query for a type filters m_Behaviours; after that RegisterComponent and
// ForgetComponents keep the list current. The caller gets the live list, so it must copy it before
// doing anything that creates or destroys components.
const std::vector<Component*>& Scene::ComponentsOfType(const TypeKey& _Key) const
{
    if (_Key.index >= m_ByType.size())
        m_ByType.resize(_Key.index + 1);
    TypeList& list = m_ByType[_Key.index];
    // Growing m_ByType for index 5 also makes empty lists for lower indices; a missing predicate
    // marks those not built yet.
    if (!list.matches)
    {
        list.matches = _Key.matches;
        for (Component* component : m_Behaviours)
            if (component && list.matches(*component))
                list.components.push_back(component);
    }
    return list.components;
}

void Scene::ForgetComponents(const std::unordered_set<const Component*>& _Dead)
{
    for (TypeList& list : m_ByType)
        std::erase_if(list.components, [&](const Component* _C) { return _Dead.count(_C) != 0; });
}

void Scene::RegisterComponent(Component& _Component)
{
    // The order counts across all scenes.
    _Component.m_CreationOrder = s_NextCreationOrder++;
    m_Behaviours.push_back(&_Component);
    m_PendingStart.push_back(&_Component);
    // Created last, so it goes last: the lists keep creation order.
    for (TypeList& list : m_ByType)
        if (list.matches && list.matches(_Component))
            list.components.push_back(&_Component);
}

std::vector<GameObject*> Scene::GetRootObjects() const
{
    std::vector<GameObject*> roots;
    for (const auto& object : m_Objects)
        if (!object->GetTransform().GetParent())
            roots.push_back(object.get());
    return roots;
}

// The first part of the path names a root and the rest is left to Transform::Find: "a/b/c" looks
// for "b/c" under root "a". Inactive roots are found too, unlike in the tag searches.
GameObject* Scene::Find(const std::string& _Path) const
{
    const size_t slash = _Path.find('/');
    const std::string head = _Path.substr(0, slash);
    for (const auto& object : m_Objects)
    {
        if (object->GetTransform().GetParent() || object->GetName() != head || object->IsMarkedForDestroy())
            continue;
        if (slash == std::string::npos)
            return object.get();
        // When the rest is not found, the search goes on with the next root of the same name.
        if (Transform* found = object->GetTransform().Find(_Path.substr(slash + 1)))
            return &found->GetGameObject();
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& _Tag) const
{
    for (const auto& object : m_Objects)
        if (object->CompareTag(_Tag) && object->IsActiveInHierarchy() && !object->IsMarkedForDestroy())
            return object.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(const std::string& _Tag) const
{
    std::vector<GameObject*> found;
    for (const auto& object : m_Objects)
        if (object->CompareTag(_Tag) && object->IsActiveInHierarchy() && !object->IsMarkedForDestroy())
            found.push_back(object.get());
    return found;
}

void Scene::RunStartAndUpdate()
{
    ++m_WalkDepth;
    // Components created from here on start in the next frame.
    std::vector<Component*> starting;
    // The swap leaves an empty list for components registered by the Start calls below.
    starting.swap(m_PendingStart);
    // A Start may destroy a component later in the list; its Ref then reads as null.
    std::vector<Ref<Component>> refs(starting.begin(), starting.end());
    for (size_t i = 0; i < refs.size(); ++i)
    {
        Component* component = refs[i].Get();
        if (!component || component->m_Started)
            continue;
        if (!component->IsActiveAndEnabled() || component->GetGameObject().IsMarkedForDestroy())
        {
            // Not active yet, so it is tried again in each frame until it can start.
            m_PendingStart.push_back(component);
            continue;
        }
        // Set before Start, and read by the loop below: a component gets its first Update in the
        // frame of its Start.
        component->m_Started = true;
        component->Start();
    }

    // The count is fixed here, so components added by an Update are not visited in this walk.
    const size_t count = m_Behaviours.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Null when the component was destroyed and its slot not yet compacted.
        Component* component = m_Behaviours[i];
        if (component && component->m_Started && component->IsActiveAndEnabled() &&
            !component->GetGameObject().IsMarkedForDestroy())
            component->Update();
    }
    --m_WalkDepth;
}

void Scene::RunLateUpdate()
{
    ++m_WalkDepth;
    const size_t count = m_Behaviours.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* component = m_Behaviours[i];
        if (component && component->m_Started && component->IsActiveAndEnabled() &&
            !component->GetGameObject().IsMarkedForDestroy())
            component->LateUpdate();
    }
    --m_WalkDepth;
}

// Reaches disabled components and those that never started as well.
void Scene::RunQuit()
{
    const size_t count = m_Behaviours.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* component = m_Behaviours[i])
            component->OnApplicationQuit();
}

// Skips the queue and destroys at once.
void Scene::DiscardUnbuilt(GameObject& _Object) { DestroyNow(_Object); }

// The queue holds Refs, so marking twice, or marking a child of a marked parent, does no harm: the
// later entry reads as null.
void Scene::MarkForDestroy(GameObject& _Object, double _AtTime) { m_PendingDestroy.push_back({&_Object, {}, _AtTime}); }

void Scene::MarkForDestroy(Component& _Component, double _AtTime)
{
    m_PendingDestroy.push_back({{}, &_Component, _AtTime});
}

void Scene::DestroyMarked()
{
    const double now = Time::GetTime();
    // Repeats because OnDisable or OnDestroy may mark more objects that are already due. At time
    // 5.0 an entry for 5.0 is taken and one for 5.1 stays.
    for (;;)
    {
        std::vector<Pending> due;
        std::vector<Pending> later;
        for (Pending& pending : m_PendingDestroy)
            (pending.atTime <= now ? due : later).push_back(std::move(pending));
        // Replaced before destroying, so new marks go to this queue and not to the one being
        // walked.
        m_PendingDestroy = std::move(later);
        if (due.empty())
            break;
        for (Pending& pending : due)
        {
            if (GameObject* object = pending.object.Get())
                DestroyNow(*object);
            else if (Component* component = pending.component.Get())
                DestroyComponentNow(*component);
        }
    }
    Compact();
}

// Runs the callbacks while the whole hierarchy still exists, then removes every pointer to it from
// the scene's lists, and frees the objects last. Changing this order would leave callbacks or
// lists with dangling pointers.
void Scene::DestroyNow(GameObject& _Object)
{
    std::vector<GameObject*> doomed;
    CollectHierarchy(_Object, doomed);
    // Marked before the first callback, so that Find and the tag searches no longer return these
    // objects.
    for (GameObject* object : doomed)
        object->m_MarkedForDestroy = true;
    for (GameObject* object : doomed)
    {
        // The size is read again each time, as a callback may add a component to this object.
        for (size_t i = 0; i < object->m_Components.size(); ++i)
        {
            Component& component = *object->m_Components[i];
            if (component.m_EnabledCalled)
            {
                // Cleared first, so a nested call cannot send OnDisable twice.
                component.m_EnabledCalled = false;
                component.OnDisable();
            }
            if (component.m_Awoken && &component != object->m_Transform)
                component.OnDestroy();
            // After the callbacks, so that a routine started in one of them is stopped as well.
            RoutineScheduler::StopAll(component);
        }
    }
    // The parent's child list must let go of the transform before it is freed.
    _Object.GetTransform().DetachFromParent();

    std::unordered_set<const Component*> dead;
    for (GameObject* object : doomed)
        for (const auto& component : object->m_Components)
            dead.insert(component.get());
    // Set to null, not erased, because a walk may be in progress at a higher or lower index.
    for (Component*& component : m_Behaviours)
        if (component && dead.count(component))
            component = nullptr;
    std::erase_if(m_PendingStart, [&](Component* _C) { return dead.count(_C) != 0; });
    ForgetComponents(dead);
    const std::unordered_set<const GameObject*> gone(doomed.begin(), doomed.end());
    // Frees the objects with their components; _Object is gone from here on.
    std::erase_if(m_Objects, [&](const std::unique_ptr<GameObject>& _O) { return gone.count(_O.get()) != 0; });
}

void Scene::DestroyComponentNow(Component& _Component)
{
    GameObject& object = _Component.GetGameObject();
    // The transform goes only with its whole object, whose hierarchy links and m_Transform pointer
    // depend on it.
    if (&_Component == object.m_Transform)
        return;
    if (_Component.m_EnabledCalled)
    {
        _Component.m_EnabledCalled = false;
        _Component.OnDisable();
    }
    if (_Component.m_Awoken)
        _Component.OnDestroy();
    RoutineScheduler::StopAll(_Component);
    for (Component*& component : m_Behaviours)
        if (component == &_Component)
            component = nullptr;
    std::erase(m_PendingStart, &_Component);
    ForgetComponents({&_Component});
    // Must stay last, since it frees _Component.
    std::erase_if(object.m_Components, [&](const std::unique_ptr<Component>& _C) { return _C.get() == &_Component; });
}

void Scene::Compact()
{
    if (m_WalkDepth == 0)
        std::erase(m_Behaviours, nullptr);
}

void Scene::DestroyAll()
{
    // Roots one by one: an OnDestroy may still look at objects destroyed after it.
    for (;;)
    {
        // Collected anew each round, because a callback may create further roots.
        std::vector<GameObject*> roots = GetRootObjects();
        if (roots.empty())
            break;
        for (GameObject* root : roots)
        {
            // A callback of an earlier root may have destroyed this one already.
            const Ref<GameObject> alive(root);
            if (alive)
                DestroyNow(*root);
        }
    }
    // Entries left here refer to objects that no longer exist.
    m_PendingDestroy.clear();
    Compact();
}
} // namespace engine
