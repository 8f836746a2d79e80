#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine
{
class Component;
class Scene;
class Transform;

// A scene object: name, tag, layer, active flag, one Transform and its components. Created and
// owned by its Scene; removed with Destroy, which takes effect at the end of the frame.
class GameObject : public Object
{
public:
    ~GameObject() override;

    Scene& GetScene() const { return *m_Scene; }
    Transform& GetTransform() const { return *m_Transform; }

    const std::string& GetTag() const { return m_Tag; }
    void SetTag(std::string _Tag) { m_Tag = std::move(_Tag); }
    bool CompareTag(const std::string& _Tag) const { return m_Tag == _Tag; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int _Layer) { m_Layer = _Layer; }

    bool IsActiveSelf() const { return m_ActiveSelf; }
    // Kept with every change of activity or parent, so the frame's walks read one flag.
    bool IsActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool _Active);
    bool IsMarkedForDestroy() const { return m_MarkedForDestroy; }
    // True while a loader is still building the hierarchy; creation steps wait for it.
    bool IsUnderConstruction() const { return m_UnderConstruction; }

    const std::vector<std::unique_ptr<Component>>& GetAllComponents() const { return m_Components; }

    template <class T>
    T* GetComponent() const
    {
        for (const auto& component : m_Components)
            if (T* typed = dynamic_cast<T*>(component.get()))
                return typed;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> result;
        for (const auto& component : m_Components)
            if (T* typed = dynamic_cast<T*>(component.get()))
                result.push_back(typed);
        return result;
    }

    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool _IncludeInactive = false) const
    {
        T* found = nullptr;
        VisitHierarchy(_IncludeInactive, [&](const GameObject& _Object) {
            if (!found)
                found = _Object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool _IncludeInactive = false) const
    {
        std::vector<T*> result;
        VisitHierarchy(_IncludeInactive, [&](const GameObject& _Object) {
            for (T* typed : _Object.GetComponents<T>())
                result.push_back(typed);
            return true;
        });
        return result;
    }

    template <class T>
    T* GetComponentInParent() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... _Args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(_Args)...)));
    }

    // Takes ownership; runs the creation steps at once unless the hierarchy is being built.
    Component* AttachComponent(std::unique_ptr<Component> _Component);

    // Visits this object and its descendants depth first until _Visit returns false.
    template <class F>
    bool VisitHierarchy(bool _IncludeInactive, F&& _Visit) const;

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend class ObjectBuilder;

    GameObject(Scene& _Scene, std::string _Name);

    void RefreshEnabled(Component& _Component);
    // Works m_ActiveInHierarchy out again for this object and its descendants, from its parent's;
    // before any creation step hears of the change, so every step sees the new activity everywhere.
    void UpdateActiveInHierarchy();
    // Runs Awake / OnEnable / OnDisable as this subtree's activity now requires.
    void RefreshHierarchyActivity();
    void RefreshActivity(Component& _Component, bool _ObjectActive);

    Scene* m_Scene;
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    // m_ActiveSelf and that of every parent.
    bool m_ActiveInHierarchy = true;
    bool m_MarkedForDestroy = false;
    bool m_UnderConstruction = false;
};
} // namespace engine

// Transform.h brings the hierarchy templates once Transform is complete.
#include "engine/core/Transform.h"
