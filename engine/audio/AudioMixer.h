#pragma once

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
// The mix of the run in float: sound-effect voices, a looping music track with cross-fades, and a
// limiter on the sum. Not thread-safe: Audio calls it under its lock from both threads.
//
// Why it never clips: at most c_MaxVoices effects play at once; a new one replaces the quietest
// voice still playing (by what it still has to play, so the oldest decayed ones go first), or is
// not started when it would be the quietest itself; and the limiter's gain follows the sum's peak
// with an instant attack, so no sample leaves louder than c_Ceiling.
class AudioMixer
{
public:
    using ClipPtr = std::shared_ptr<const AudioClip>;

    static constexpr size_t c_MaxVoices = 12;
    static constexpr float c_Ceiling = 0.89f;
    static constexpr float c_MusicFadeSeconds = 0.6f;

    // False when the voice is not started: no clip, effects off or muted, a zero gain, or every
    // playing voice is louder. It is heard from output sample _StartSample on (see GetClock), at
    // once when that has passed.
    bool Play(const ClipPtr& _Clip, float _Gain, float _Pitch, uint64_t _StartSample = 0);
    void StopAllVoices() { m_Voices.clear(); }
    // Cross-fades to the track (null: fades out). The same track again changes nothing.
    void SetMusic(const ClipPtr& _Track, float _Gain);
    const AudioClip* GetMusic() const { return m_Music.clip.get(); }

    void SetEffectsEnabled(bool _On);
    void SetMusicEnabled(bool _On) { m_MusicEnabled = _On; }
    void SetMuted(bool _Muted);
    // Paused: silence out, every voice and the music hold where they are.
    void SetPaused(bool _Paused) { m_Paused = _Paused; }
    bool IsEffectsEnabled() const { return m_EffectsEnabled; }
    bool IsMusicEnabled() const { return m_MusicEnabled; }
    bool IsMuted() const { return m_Muted; }
    bool IsPaused() const { return m_Paused; }

    size_t GetVoiceCount() const { return m_Voices.size(); }
    // The loudest voice still playing, by gain times what its clip still has to play.
    float GetLoudestVoice() const;
    // Every voice's loudness, oldest first.
    std::vector<float> GetVoiceLoudness() const;

    void Mix(float* _Out, size_t _Count);
    // Samples put out so far, paused ones included.
    uint64_t GetClock() const { return m_Clock; }

private:
    struct Voice
    {
        ClipPtr clip;
        double position = 0.0;
        float rate = 1.0f;
        float gain = 1.0f;
        uint64_t order = 0;
        uint64_t start = 0;
        float Loudness() const { return gain * clip->GetRemainingPeak(position); }
    };
    struct Track
    {
        ClipPtr clip;
        double position = 0.0;
        float gain = 0.0f;
        // Fade level now, 0 to 1, and where it is heading.
        float level = 0.0f;
        float target = 0.0f;
    };

    static float Sample(const AudioClip& _Clip, double _Position);
    float MixTrack(Track& _Track, float _Step);

    std::vector<Voice> m_Voices;
    Track m_Music;
    Track m_FadingOut;
    uint64_t m_NextOrder = 0;
    uint64_t m_Clock = 0;
    float m_Envelope = 0.0f;
    bool m_EffectsEnabled = true;
    bool m_MusicEnabled = true;
    bool m_Muted = false;
    bool m_Paused = false;
};
} // namespace engine
