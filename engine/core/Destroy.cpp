/*
 * Turns a delay into an absolute game time and leaves the destruction to the scene; null is
 * ignored, as is an object already marked.
 */
#include "engine/core/Destroy.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine
{
void Destroy(GameObject* _Object, float _Delay)
{
    if (_Object && !_Object->IsMarkedForDestroy())
        _Object->GetScene().MarkForDestroy(*_Object, Time::GetTime() + _Delay);
}

void Destroy(Component* _Component, float _Delay)
{
    if (_Component)
        _Component->GetGameObject().GetScene().MarkForDestroy(*_Component, Time::GetTime() + _Delay);
}
} // namespace engine
