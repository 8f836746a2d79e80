/*
 * Makes and shapes sound as float samples at c_Rate. Pluck and Tone add their notes into a buffer
 * the caller has already sized and drop what runs past its end, so several notes can be layered in
 * one buffer. The noise and the filter carry state from one call to the next, while the envelopes
 * depend only on their arguments. Normalise, Fade and WrapTail then rework a whole buffer in
 * place.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine
{
float Synth::Noise::Next()
{
    // xorshift32: fast, and its low bits are good enough for sound.
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    // Maps the 32-bit state onto -1 to 1. A zero state would stay zero through every shift, which
    // is why the constructor replaces a zero seed.
    return static_cast<float>(m_State) / 2147483648.0f - 1.0f;
}

float Synth::Noise::Uniform(float _Min, float _Max)
{
    // The draw is first moved to 0 to 1: between 2 and 6, a draw of 0 gives 4.
    return _Min + (_Max - _Min) * (Next() * 0.5f + 0.5f);
}

Synth::Filter::Out Synth::Filter::Step(float _In, float _Cutoff, float _Q)
{
    // Run twice per sample: the filter is stable only well below a sixth of its own rate, and
    // splats need cut-offs up to a third of the mix rate.
    const float f =
        2.0f * std::sin(std::numbers::pi_v<float> * std::clamp(_Cutoff, 10.0f, c_Rate / 3.0f) / (2.0f * c_Rate));
    // A higher _Q damps the band less: 20 gives 0.05. The floor of 0.5 also keeps a zero _Q from
    // dividing.
    const float damping = 1.0f / std::max(_Q, 0.5f);
    float high = 0.0f;
    for (int pass = 0; pass < 2; ++pass)
    {
        m_Low += f * m_Band;
        high = _In - m_Low - damping * m_Band;
        m_Band += f * high;
    }
    return {m_Low, m_Band, high};
}

float Synth::Percussive(float _Time, float _Attack, float _Decay)
{
    if (_Time < 0.0f)
        return 0.0f;
    // With a zero _Attack this branch is never reached, so nothing divides by zero and the
    // envelope starts at 1.
    if (_Time < _Attack)
        return _Time / _Attack;
    return std::exp(-(_Time - _Attack) / _Decay);
}

float Synth::Swell(float _Time, float _Attack, float _Release, float _Length)
{
    if (_Time < 0.0f || _Time > _Length)
        return 0.0f;
    if (_Time < _Attack)
        return _Time / _Attack;
    if (_Time > _Length - _Release)
        return (_Length - _Time) / _Release;
    return 1.0f;
}

float Synth::Glide(float _Time, float _From, float _To, float _Length)
{
    const float t = std::clamp(_Time / _Length, 0.0f, 1.0f);
    // Equal times give equal ratios: halfway from 100 to 400 is 200. _From must not be zero, and
    // both ends need the same sign.
    return _From * std::pow(_To / _From, t);
}

void Synth::Pluck(std::vector<float>& _Out, float _Time, float _Frequency, float _Gain, float _Decay, float _Brightness,
                  Noise& _Noise)
{
    // At least two samples, so that each has a neighbour to be averaged with below.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(c_Rate / _Frequency));
    std::vector<float> line(period);
    // A softened burst: dull plucks start from low-passed noise.
    float smooth = 0.0f;
    for (float& s : line)
    {
        // Brightness 1 passes the noise unchanged; 0 moves only a fifth of the way to each new
        // value.
        smooth += (_Noise.Next() - smooth) * (0.2f + 0.8f * _Brightness);
        s = smooth;
    }
    // Loss per pass so the string falls by 60 dB over _Decay.
    const float loss = std::pow(0.001f, static_cast<float>(period) / (c_Rate * _Decay));
    const size_t start = Samples(_Time);
    const size_t length = Samples(_Decay);
    for (size_t n = 0; n < length && start + n < _Out.size(); ++n)
    {
        const size_t i = n % period;
        const float next = line[(i + 1) % period];
        _Out[start + n] += line[i] * _Gain;
        // The average wears high frequencies down first, as a real string does. With a 10 ms
        // period and a _Decay of 1 s, loss is about 0.933, and a hundred passes of it leave 0.001.
        line[i] = (line[i] + next) * 0.5f * loss;
    }
}

void Synth::Tone(std::vector<float>& _Out, float _Time, float _Frequency, float _Gain, float _Attack, float _Decay,
                 float _Length)
{
    const size_t start = Samples(_Time);
    const size_t length = Samples(_Length);
    const float w = 2.0f * std::numbers::pi_v<float> * _Frequency / c_Rate;
    for (size_t n = 0; n < length && start + n < _Out.size(); ++n)
    {
        const float t = static_cast<float>(n) / c_Rate;
        const float p = w * static_cast<float>(n);
        const float v = std::sin(p) + 0.25f * std::sin(2.0f * p) + 0.08f * std::sin(3.0f * p);
        // The last 20 ms fade out, so a cut tone does not click.
        const float tail = std::min(1.0f, (_Length - t) / 0.02f);
        _Out[start + n] += v * _Gain * Percussive(t, _Attack, _Decay) * tail;
    }
}

void Synth::Normalise(std::vector<float>& _Samples, float _Peak)
{
    float peak = 0.0f;
    for (float s : _Samples)
        peak = std::max(peak, std::fabs(s));
    // A silent buffer has no peak to divide by and stays as it is.
    if (peak > 0.0f)
        for (float& s : _Samples)
            s *= _Peak / peak;
}

void Synth::Fade(std::vector<float>& _Samples, float _InSeconds, float _OutSeconds)
{
    // Clamped to the buffer, so in a very short clip the two fades overlap and multiply.
    const size_t in = std::min(_Samples.size(), Samples(_InSeconds));
    const size_t out = std::min(_Samples.size(), Samples(_OutSeconds));
    for (size_t i = 0; i < in; ++i)
        _Samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i)
        _Samples[_Samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void Synth::WrapTail(std::vector<float>& _Samples, size_t _LoopLength)
{
    // The modulo folds a long tail more than once: with a loop of 100, sample 250 lands on 50.
    // _LoopLength must not be zero.
    for (size_t i = _LoopLength; i < _Samples.size(); ++i)
        _Samples[i % _LoopLength] += _Samples[i];
    _Samples.resize(std::min(_Samples.size(), _LoopLength));
}

float Synth::Note(float _Midi)
{
    return 440.0f * std::pow(2.0f, (_Midi - 69.0f) / 12.0f);
}
} // namespace engine
