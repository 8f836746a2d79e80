/*
 * Mixes effect voices and up to two music tracks into one mono stream, sample by sample, and
 * limits the result. Play and SetMusic only queue work; Mix advances positions and fades, then
 * drops what has ended. A running sample clock lets a voice start at an exact sample inside a
 * block. Nothing here locks, so calls from different threads must be serialized by the caller, as
 * Audio does with its mutex.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
// Headroom for a few voices at full level before the limiter has to act.
constexpr float c_MasterGain = 0.8f;
// The limiter lets go over about a tenth of a second: faster pumps audibly, slower ducks the
// splats after a blast for too long.
const float c_Release = std::exp(-1.0f / (0.12f * static_cast<float>(AudioClip::c_SampleRate)));
} // namespace

void AudioMixer::SetEffectsEnabled(bool _On)
{
    m_EffectsEnabled = _On;
    if (!_On)
        m_Voices.clear();
}

void AudioMixer::SetMuted(bool _Muted)
{
    // Voices are dropped and do not come back on unmuting, whereas music keeps advancing silently
    // in Mix.
    m_Muted = _Muted;
    if (_Muted)
        m_Voices.clear();
}

bool AudioMixer::Play(const ClipPtr& _Clip, float _Gain, float _Pitch, uint64_t _StartSample)
{
    // The negated comparisons also turn away NaN, which would otherwise spoil the sum and the
    // limiter's envelope.
    if (!_Clip || _Clip->GetLength() == 0 || !m_EffectsEnabled || m_Muted || !(_Gain > 0.0f) || !(_Pitch > 0.0f))
        return false;
    Voice voice{_Clip, 0.0, _Pitch, std::min(_Gain, 4.0f), m_NextOrder++, _StartSample};
    if (m_Voices.size() >= c_MaxVoices)
    {
        // The quietest goes, the oldest of equals first (the list is in starting order).
        auto quietest = m_Voices.begin();
        for (auto it = m_Voices.begin(); it != m_Voices.end(); ++it)
            if (it->Loudness() < quietest->Loudness())
                quietest = it;
        // On a tie the new voice wins, so a repeated sound replaces its oldest equal instead of
        // being refused.
        if (voice.Loudness() < quietest->Loudness())
            return false;
        m_Voices.erase(quietest);
    }
    m_Voices.push_back(std::move(voice));
    return true;
}

float AudioMixer::GetLoudestVoice() const
{
    float loudest = 0.0f;
    for (const Voice& voice : m_Voices)
        loudest = std::max(loudest, voice.Loudness());
    return loudest;
}

std::vector<float> AudioMixer::GetVoiceLoudness() const
{
    std::vector<float> loudness;
    for (const Voice& voice : m_Voices)
        loudness.push_back(voice.Loudness());
    return loudness;
}

void AudioMixer::SetMusic(const ClipPtr& _Track, float _Gain)
{
    // Asking for the current track again changes its gain without restarting it.
    if (_Track == m_Music.clip)
    {
        m_Music.gain = _Gain;
        return;
    }
    // A track still fading out is cut: one fade at a time is enough to hide a change.
    m_FadingOut = m_Music;
    // The old track fades from the level it had reached, so a change in the middle of a fade-in
    // does not jump. A null _Track leaves only this fade.
    m_FadingOut.target = 0.0f;
    m_Music = Track{_Track, 0.0, _Gain, 0.0f, 1.0f};
}

float AudioMixer::Sample(const AudioClip& _Clip, double _Position)
{
    // Linear interpolation: position 10.25 takes three quarters of sample 10 and a quarter of
    // sample 11. The position must lie below the clip's length, as the first read is unchecked.
    const std::vector<float>& samples = _Clip.GetSamples();
    const size_t i = static_cast<size_t>(_Position);
    const float f = static_cast<float>(_Position - static_cast<double>(i));
    const float a = samples[i];
    const float b = i + 1 < samples.size() ? samples[i + 1] : (_Clip.IsLooping() ? samples[0] : 0.0f);
    return a + (b - a) * f;
}

float AudioMixer::MixTrack(Track& _Track, float _Step)
{
    if (!_Track.clip || _Track.clip->GetLength() == 0)
        return 0.0f;
    // Switching music off fades it like a track change, and the position runs on meanwhile, so it
    // comes back further along.
    const float target = m_MusicEnabled ? _Track.target : 0.0f;
    if (_Track.level < target)
        _Track.level = std::min(target, _Track.level + _Step);
    else if (_Track.level > target)
        _Track.level = std::max(target, _Track.level - _Step);
    const float value = Sample(*_Track.clip, _Track.position) * _Track.gain * _Track.level;
    const double length = static_cast<double>(_Track.clip->GetLength());
    _Track.position += 1.0;
    if (_Track.position >= length)
    {
        if (_Track.clip->IsLooping())
            _Track.position -= length;
        else
            _Track.clip.reset();
    }
    return value;
}

void AudioMixer::Mix(float* _Out, size_t _Count)
{
    std::fill(_Out, _Out + _Count, 0.0f);
    const uint64_t begin = m_Clock;
    // The clock counts paused samples too, while voices and fades stand still. A voice due during
    // a pause therefore starts with the first sample after it.
    m_Clock += _Count;
    if (m_Paused)
        return;
    const float fadeStep = 1.0f / (c_MusicFadeSeconds * static_cast<float>(AudioClip::c_SampleRate));
    for (size_t n = 0; n < _Count; ++n)
    {
        float sum = MixTrack(m_Music, fadeStep) + MixTrack(m_FadingOut, fadeStep);
        for (Voice& voice : m_Voices)
        {
            // With a block beginning at 1000, a voice set for 1300 joins at n = 300.
            if (voice.start > begin + n)
                continue;
            const double last = static_cast<double>(voice.clip->GetLength() - 1);
            if (voice.position <= last)
                sum += Sample(*voice.clip, voice.position) * voice.gain;
            voice.position += static_cast<double>(voice.rate);
        }
        sum *= m_Muted ? 0.0f : c_MasterGain;

        // The envelope jumps to a new peak at once and decays slowly, so no sample passes
        // c_Ceiling. A peak of twice the ceiling is halved, and the samples after it are turned
        // down by slightly less each time.
        m_Envelope = std::max(std::fabs(sum), m_Envelope * c_Release);
        _Out[n] = m_Envelope > c_Ceiling ? sum * (c_Ceiling / m_Envelope) : sum;
    }
    // Voices are removed only after the block, so the loop above must skip those already past
    // their end.
    std::erase_if(m_Voices, [](const Voice& _Voice)
                  { return _Voice.position > static_cast<double>(_Voice.clip->GetLength() - 1); });
    if (m_FadingOut.clip && m_FadingOut.level <= 0.0f)
        m_FadingOut.clip.reset();
}
} // namespace engine
