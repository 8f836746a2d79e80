/*
 * Holds an object's components and turns changes of activity into their Awake, OnEnable and
 * OnDisable calls. SetActive first updates the flags of the whole subtree, then walks it again to
 * run the callbacks; attaching or enabling a component refreshes just that one. While the object
 * is under construction these refreshes are held back.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine
{
GameObject::GameObject(Scene& _Scene, std::string _Name) : m_Scene(&_Scene)
{
    m_Name = std::move(_Name);
    auto transform = std::make_unique<Transform>();
    transform->m_GameObject = this;
    // Marked as awake from the start, so a refresh never calls Awake on the transform.
    transform->m_Awoken = true;
    m_Transform = transform.get();
    m_Components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::UpdateActiveInHierarchy()
{
    const Transform* parent = m_Transform->GetParent();
    // Reads the parent's stored flag, so parents must be updated before their children.
    m_ActiveInHierarchy = m_ActiveSelf && (!parent || parent->GetGameObject().m_ActiveInHierarchy);
    for (size_t i = 0; i < m_Transform->GetChildCount(); ++i)
        m_Transform->GetChild(i)->GetGameObject().UpdateActiveInHierarchy();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> _Component)
{
    Component* component = _Component.get();
    component->m_GameObject = this;
    m_Components.push_back(std::move(_Component));
    // Registered before the refresh, so the scene knows the component by the time its Awake runs.
    m_Scene->RegisterComponent(*component);
    if (!m_UnderConstruction)
        RefreshActivity(*component, IsActiveInHierarchy());
    return component;
}

void GameObject::SetActive(bool _Active)
{
    if (m_ActiveSelf == _Active)
        return;
    m_ActiveSelf = _Active;
    UpdateActiveInHierarchy();
    RefreshHierarchyActivity();
}

void GameObject::RefreshEnabled(Component& _Component)
{
    if (!m_UnderConstruction)
        RefreshActivity(_Component, IsActiveInHierarchy());
}

void GameObject::RefreshActivity(Component& _Component, bool _ObjectActive)
{
    if (!_ObjectActive)
    {
        if (_Component.m_EnabledCalled)
        {
            // Cleared before the call, so a refresh from inside OnDisable does not call it again.
            _Component.m_EnabledCalled = false;
            _Component.OnDisable();
        }
        // Routines end with the activity of their object.
        RoutineScheduler::StopAll(_Component);
        return;
    }
    if (!_Component.m_Awoken)
    {
        // Set first for the same reason: Awake may itself enable the component or change the
        // object's activity.
        _Component.m_Awoken = true;
        _Component.Awake();
    }
    // Activity is asked for again because Awake may have switched the object off since
    // _ObjectActive was read.
    if (_Component.m_Enabled && !_Component.m_EnabledCalled && IsActiveInHierarchy())
    {
        _Component.m_EnabledCalled = true;
        _Component.OnEnable();
    }
    else if (!_Component.m_Enabled && _Component.m_EnabledCalled)
    {
        _Component.m_EnabledCalled = false;
        _Component.OnDisable();
    }
}

void GameObject::RefreshHierarchyActivity()
{
    // Returning here skips the children as well, so nothing below an object marked for destruction
    // is refreshed by this walk.
    if (m_UnderConstruction || m_MarkedForDestroy)
        return;
    const bool active = IsActiveInHierarchy();
    // Index loops: a creation step may add components or children.
    for (size_t i = 0; i < m_Components.size(); ++i)
        RefreshActivity(*m_Components[i], active);
    for (size_t i = 0; i < m_Transform->GetChildCount(); ++i)
        m_Transform->GetChild(i)->GetGameObject().RefreshHierarchyActivity();
}
} // namespace engine
