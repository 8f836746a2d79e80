#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <vector>

namespace engine
{
// Building blocks for sounds made in code at the mix rate: seeded noise, envelopes, resonant
// filters, gliding oscillators and a plucked string. Buffers are plain float vectors; times are
// in seconds, frequencies in Hz.
class Synth
{
public:
    static constexpr float c_Rate = static_cast<float>(AudioClip::c_SampleRate);

    static size_t Samples(float _Seconds) { return static_cast<size_t>(_Seconds * c_Rate + 0.5f); }

    // A seeded white-noise source in [-1, 1]; the same seed makes the same sound.
    class Noise
    {
    public:
        explicit Noise(uint32_t _Seed) : m_State(_Seed ? _Seed : 1u) {}
        float Next();
        float Uniform(float _Min, float _Max);

    private:
        uint32_t m_State;
    };

    // Chamberlin state-variable filter: low, band and high pass of one input at a time; the
    // cut-off may move from sample to sample (sweeps).
    class Filter
    {
    public:
        struct Out
        {
            float low, band, high;
        };
        // _Q about 0.5 (soft) to 20 (ringing).
        Out Step(float _In, float _Cutoff, float _Q);

    private:
        float m_Low = 0.0f;
        float m_Band = 0.0f;
    };

    // Attack linearly over _Attack, then decay exponentially with time constant _Decay.
    static float Percussive(float _Time, float _Attack, float _Decay);
    // Linear attack, hold at 1, linear release ending at _Length.
    static float Swell(float _Time, float _Attack, float _Release, float _Length);
    // Exponential glide from _From to _To over _Length (held at _To after).
    static float Glide(float _Time, float _From, float _To, float _Length);

    // Karplus-Strong: a string of _Frequency plucked at _Time into _Out, decaying over roughly
    // _Decay seconds, its brightness 0 (dull) to 1.
    static void Pluck(std::vector<float>& _Out, float _Time, float _Frequency, float _Gain, float _Decay,
                      float _Brightness, Noise& _Noise);
    // A soft tone (sine with a little second and third harmonic) with a percussive envelope.
    static void Tone(std::vector<float>& _Out, float _Time, float _Frequency, float _Gain, float _Attack, float _Decay,
                     float _Length);

    // Scales the buffer so its largest magnitude is _Peak.
    static void Normalise(std::vector<float>& _Samples, float _Peak);
    // Short fades at both ends so a clip never starts or stops with a click.
    static void Fade(std::vector<float>& _Samples, float _InSeconds, float _OutSeconds);
    // Folds what rings past _LoopLength back onto the start, so a loop of that length is seamless.
    static void WrapTail(std::vector<float>& _Samples, size_t _LoopLength);
    // MIDI note number to Hz (69 = A 440).
    static float Note(float _Midi);
};
} // namespace engine
