#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace engine
{
// The objects of one loaded scene, in creation order, and the component walks of a frame.
class Scene
{
public:
    Scene(std::string _Name, int _BuildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return m_Name; }
    int GetBuildIndex() const { return m_BuildIndex; }

    // A new object; with _UnderConstruction its creation steps wait for FinishConstruction.
    GameObject& CreateObject(std::string _Name, Transform* _Parent = nullptr, bool _UnderConstruction = false);
    // Runs the creation steps of a hierarchy built under construction, after its references are set.
    void FinishConstruction(GameObject& _Root);
    // The same for several hierarchies built together (a scene file): every Awake of all of them
    // runs before any OnEnable.
    void FinishConstruction(const std::vector<GameObject*>& _Roots);

    std::vector<GameObject*> GetRootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& GetAllObjects() const { return m_Objects; }
    // A root name, or a path of names from a root separated by '/'. Inactive objects included.
    GameObject* Find(const std::string& _Path) const;
    GameObject* FindWithTag(const std::string& _Tag) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& _Tag) const;

    // Components of type T in creation order; inactive objects are left
    // out unless asked for (disabled components on active objects are found).
    template <class T>
    std::vector<T*> FindComponents(bool _IncludeInactive = false) const
    {
        std::vector<T*> result;
        for (Component* component : ComponentsOfType(TypeKeyOf<T>()))
            if ((_IncludeInactive || component->GetGameObject().IsActiveInHierarchy()) &&
                !component->GetGameObject().IsMarkedForDestroy())
                result.push_back(Downcast<T>(component));
        return result;
    }
    template <class T>
    T* FindComponent(bool _IncludeInactive = false) const
    {
        for (Component* component : ComponentsOfType(TypeKeyOf<T>()))
            if ((_IncludeInactive || component->GetGameObject().IsActiveInHierarchy()) &&
                !component->GetGameObject().IsMarkedForDestroy())
                return Downcast<T>(component);
        return nullptr;
    }

    // Frame steps.
    void RunStartAndUpdate();
    void RunLateUpdate();
    void RunQuit();
    // Destroys what was marked (and what is due by a delayed Destroy); repeats while OnDestroy
    // marks more.
    void DestroyMarked();
    // Destroys every object (scene unload).
    void DestroyAll();

    // Removes at once a hierarchy still under construction whose building failed; none of its
    // creation steps ran, so none of its components hears of it.
    void DiscardUnbuilt(GameObject& _Object);

    void MarkForDestroy(GameObject& _Object, double _AtTime);
    void MarkForDestroy(Component& _Component, double _AtTime);

private:
    friend class GameObject;

    // A type that components are looked up by: a number of its own, and the test for it.
    struct TypeKey
    {
        size_t index;
        bool (*matches)(const Component&);
    };
    template <class T> static const TypeKey& TypeKeyOf()
    {
        static const TypeKey s_Key{NextTypeIndex(), [](const Component& _Component)
                                   { return dynamic_cast<const T*>(&_Component) != nullptr; }};
        return s_Key;
    }
    static size_t NextTypeIndex();
    template <class T> static T* Downcast(Component* _Component)
    {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(_Component);
        else
            return dynamic_cast<T*>(_Component);
    }
    // The live components of that type in creation order, active or not: the list is made at
    // the first look-up and kept from then on, as components come and go, so a look-up walks
    // only its own type instead of testing every component's.
    const std::vector<Component*>& ComponentsOfType(const TypeKey& _Key) const;
    void ForgetComponents(const std::unordered_set<const Component*>& _Dead);

    void RegisterComponent(Component& _Component);
    void DestroyNow(GameObject& _Object);
    void DestroyComponentNow(Component& _Component);
    void Compact();

    struct Pending
    {
        Ref<GameObject> object;
        Ref<Component> component;
        double atTime;
    };

    std::string m_Name;
    int m_BuildIndex;
    std::vector<std::unique_ptr<GameObject>> m_Objects;
    // Every component but transforms, in creation order; destroyed ones are null until compaction.
    std::vector<Component*> m_Behaviours;
    struct TypeList
    {
        bool (*matches)(const Component&) = nullptr;
        std::vector<Component*> components;
    };
    // By TypeKey::index; a list without a test has not been asked for yet.
    mutable std::vector<TypeList> m_ByType;
    std::vector<Component*> m_PendingStart;
    std::vector<Pending> m_PendingDestroy;
    int m_WalkDepth = 0;
};
} // namespace engine
