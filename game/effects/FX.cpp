#include "game/effects/FX.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

ENGINE_REGISTER_COMPONENT(game::FX, "FX")

namespace game
{
void FX::Play()
{
    m_PlayTime = engine::Time::GetTime();
    for (engine::ParticleSystem* system : GetGameObject().GetComponentsInChildren<engine::ParticleSystem>())
    {
        system->Stop(true);
        system->Play();
    }
    // At once, where the effect now stands: a clone taken over while still active is not enabled
    // again, so it would not play by itself.
    for (engine::AudioSource* source : GetGameObject().GetComponentsInChildren<engine::AudioSource>())
        if (source->m_PlayOnEnable)
            source->Play();
}

void FX::Update()
{
    // Strictly longer: at exactly m_Delay the effect is still shown.
    if (engine::Time::GetTime() - m_PlayTime > static_cast<double>(m_Delay))
    {
        Stop();
        GetGameObject().SetActive(false);
    }
}
} // namespace game
