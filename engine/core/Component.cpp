/*
 * Forwards a component's requests to its GameObject, which runs the activity callbacks, and to
 * RoutineScheduler, which runs its routines under the component as owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"

namespace engine
{
Component::~Component() = default;

Transform& Component::GetTransform() const { return m_GameObject->GetTransform(); }

void Component::SetEnabled(bool _Enabled)
{
    if (m_Enabled == _Enabled)
        return;
    // Set before the refresh, which reads it to choose between OnEnable and OnDisable.
    m_Enabled = _Enabled;
    m_GameObject->RefreshEnabled(*this);
}

bool Component::IsActiveAndEnabled() const { return m_Enabled && m_GameObject->IsActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine _Routine) { return RoutineScheduler::Start(*this, std::move(_Routine)); }

void Component::StopRoutine(RoutineHandle& _Handle)
{
    RoutineScheduler::Stop(_Handle);
    _Handle = {};
}

void Component::StopAllRoutines() { RoutineScheduler::StopAll(*this); }
} // namespace engine
