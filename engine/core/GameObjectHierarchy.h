#pragma once

// Templates of GameObject that walk the hierarchy; included by Transform.h once Transform is complete.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine
{
template <class F>
bool GameObject::VisitHierarchy(bool _IncludeInactive, F&& _Visit) const
{
    if (!_IncludeInactive && !IsActiveInHierarchy())
        return true;
    if (!_Visit(*this))
        return false;
    for (size_t i = 0; i < m_Transform->GetChildCount(); ++i)
        if (!m_Transform->GetChild(i)->GetGameObject().VisitHierarchy(_IncludeInactive, _Visit))
            return false;
    return true;
}

template <class T>
T* GameObject::GetComponentInParent() const
{
    for (const Transform* t = m_Transform; t; t = t->GetParent())
        if (T* found = t->GetGameObject().GetComponent<T>())
            return found;
    return nullptr;
}
} // namespace engine
