/*
 * Measures an object's age from the clock value taken in Awake and destroys it when its time is
 * up.
 */
#include "game/effects/SelfDestroy.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(game::SelfDestroy, "SelfDestroy")

namespace game
{
void SelfDestroy::Awake()
{
    m_Time = engine::Time::GetTime();
}

void SelfDestroy::Update()
{
    // The mark check keeps Destroy from being called again while an earlier request is pending.
    if (engine::Time::GetTime() - m_Time > static_cast<double>(m_Delay) && !GetGameObject().IsMarkedForDestroy())
        engine::Destroy(&GetGameObject());
}
} // namespace game
