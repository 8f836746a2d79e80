#include "engine/audio/AudioSource.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <set>

ENGINE_REGISTER_COMPONENT(engine::AudioSource, "AudioSource")

namespace engine
{
void AudioSource::DeclareFields(Fields<AudioSource>& _F)
{
    _F.Add("m_Clip", &AudioSource::m_Clip)
        .Add("m_Volume", &AudioSource::m_Volume)
        .Add("m_PitchRange", &AudioSource::m_PitchRange)
        .Add("m_PlayOnEnable", &AudioSource::m_PlayOnEnable)
        .Add("m_Spatial", &AudioSource::m_Spatial);
}

bool AudioSource::Play()
{
    m_PlayPending = false;
    if (!Audio::IsOpen() || m_Clip.empty())
        return false;
    if (!AudioClipLibrary::Has(m_Clip))
    {
        // Once per name: a typo in a template should be found, not repeated every shot.
        static std::set<std::string> s_Warned;
        if (s_Warned.insert(m_Clip).second)
            Log::Warning("AudioSource on " + GetGameObject().GetName() + ": no sound named \"" + m_Clip + "\"");
        return false;
    }
    const float pitch = Audio::RandomRange(m_PitchRange.x, m_PitchRange.y);
    return m_Spatial ? Audio::PlayAt(m_Clip, GetTransform().GetPosition(), m_Volume, pitch)
                     : Audio::Play(m_Clip, m_Volume, pitch);
}

void AudioSource::OnEnable()
{
    m_PlayPending = m_PlayOnEnable;
}

void AudioSource::OnDisable()
{
    m_PlayPending = false;
}

// Every Start of a frame runs before its updates: a sibling that destroys the object in its first
// Update does not silence it.
void AudioSource::Start()
{
    if (m_PlayPending)
        Play();
}

void AudioSource::Update()
{
    if (m_PlayPending)
        Play();
}
} // namespace engine
