/*
 * Synthesises the game's sound effects and its two music loops in memory and registers them as
 * clips, so none of them is read from a file. MakeAll runs one builder per clip. A builder sizes a
 * buffer of samples, then lets small voices such as Thump, Droplets and WetBurst add their layers
 * into it at given times. The voices stop at the buffer's end and never grow it, so its length
 * must be settled first. Add then scales the result to its peak and hands it to AudioClipLibrary.
 * A builder's voices share one seeded noise source, so adding or reordering calls changes the
 * random values later ones get.
 */
#include "game/audio/GameSounds.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace game
{
namespace
{
using engine::Synth;
using Buffer = std::vector<float>;

constexpr float c_TwoPi = 2.0f * std::numbers::pi_v<float>;

void Add(const char* _Name, Buffer _Samples, float _Peak, bool _Loop = false)
{
    Synth::Normalise(_Samples, _Peak);
    // A one-shot is eased at both ends so it does not start or stop on a step, which would click.
    // A loop goes without, as a fade there would be heard as a dip at every repeat.
    if (!_Loop)
        Synth::Fade(_Samples, 0.001f, 0.01f);
    engine::AudioClipLibrary::Add(std::make_shared<engine::AudioClip>(_Name, std::move(_Samples), _Loop));
}

// A low thud under a wet sound: a sine falling in pitch, gone in a few tens of milliseconds.
void Thump(Buffer& _Out, float _Time, float _From, float _To, float _Decay, float _Gain)
{
    const size_t start = Synth::Samples(_Time);
    float phase = 0.0f;
    for (size_t n = 0; start + n < _Out.size(); ++n)
    {
        const float t = static_cast<float>(n) / Synth::c_Rate;
        // Past seven decays the thump is treated as silent and the rest of the buffer is left
        // alone: a decay of 0.03 s stops after 0.21 s.
        if (t > _Decay * 7.0f)
            break;
        // The phase is summed sample by sample because the pitch moves. Taking the sine of pitch
        // times time instead would bend the sweep and make it jump.
        phase += c_TwoPi * Synth::Glide(t, _From, _To, _Decay * 3.0f) / Synth::c_Rate;
        _Out[start + n] += std::sin(phase) * _Gain * Synth::Percussive(t, 0.002f, _Decay);
    }
}

// Droplets: tiny ringing blips at random times, the patter of paint landing around a hit.
void Droplets(Buffer& _Out, float _From, float _To, int _Count, float _LowHz, float _HighHz, float _Gain,
              Synth::Noise& _Noise)
{
    for (int d = 0; d < _Count; ++d)
    {
        const float at = _Noise.Uniform(_From, _To);
        const float hz = _Noise.Uniform(_LowHz, _HighHz);
        const float gain = _Gain * _Noise.Uniform(0.3f, 1.0f);
        // Each drop has its own filter, so it starts from rest and does not carry on the ringing
        // of the one before.
        Synth::Filter filter;
        const size_t start = Synth::Samples(at);
        for (size_t n = 0; n < Synth::Samples(0.03f) && start + n < _Out.size(); ++n)
        {
            const float t = static_cast<float>(n) / Synth::c_Rate;
            // Only the first 2 ms feed noise in. After that the input is zero and what is heard is
            // the resonant filter ringing by itself, up to 30 ms in all, its pitch rising by about
            // 9 percent.
            const float burst = t < 0.002f ? _Noise.Next() : 0.0f;
            // The drop's pitch rises as it rings out, like a bubble.
            _Out[start + n] += filter.Step(burst, hz * (1.0f + 3.0f * t), 12.0f).band * gain;
        }
    }
}

// The wet body of a splat: noise through a low-pass whose cut-off falls quickly.
void WetBurst(Buffer& _Out, float _Time, float _Length, float _FromHz, float _ToHz, float _Decay, float _Gain,
              Synth::Noise& _Noise)
{
    Synth::Filter filter;
    const size_t start = Synth::Samples(_Time);
    for (size_t n = 0; n < Synth::Samples(_Length) && start + n < _Out.size(); ++n)
    {
        const float t = static_cast<float>(n) / Synth::c_Rate;
        // The cut-off reaches its low end at 60 percent of the length, so the last part of the
        // burst is dull whatever the decay leaves of it.
        const float cutoff = Synth::Glide(t, _FromHz, _ToHz, _Length * 0.6f);
        const Synth::Filter::Out f = filter.Step(_Noise.Next(), cutoff, 1.6f);
        _Out[start + n] += (f.low + 0.5f * f.band) * _Gain * Synth::Percussive(t, 0.0015f, _Decay);
    }
}

// A paintball marker: a puff of air through a narrowing band, over a small low pop.
Buffer Shot(float _BandFrom, float _BandTo, float _PopFrom, float _PopTo, float _Length, uint32_t _Seed)
{
    Synth::Noise noise(_Seed);
    Buffer out(Synth::Samples(_Length), 0.0f);
    Synth::Filter filter;
    for (size_t n = 0; n < out.size(); ++n)
    {
        const float t = static_cast<float>(n) / Synth::c_Rate;
        const float band = Synth::Glide(t, _BandFrom, _BandTo, _Length * 0.5f);
        out[n] += filter.Step(noise.Next(), band, 2.5f).band * Synth::Percussive(t, 0.002f, _Length * 0.22f);
    }
    // The pop's decay follows the shot's length, so it fits whatever the length is: Thump stops at
    // 7 × 0.12 = 0.84 of it, or 0.134 s of a 0.16 s shot.
    Thump(out, 0.0f, _PopFrom, _PopTo, _Length * 0.12f, 0.6f);
    return out;
}

// The seed drives the length, the sweep, the decay and the drops, which is what sets one variant
// apart from another. The steps share one noise source, so a change to an early one alters the
// rest of the sound too.
Buffer Splat(uint32_t _Seed)
{
    Synth::Noise noise(_Seed);
    const float length = noise.Uniform(0.26f, 0.34f);
    Buffer out(Synth::Samples(length), 0.0f);
    WetBurst(out, 0.0f, length, noise.Uniform(3200.0f, 4800.0f), noise.Uniform(300.0f, 500.0f),
             noise.Uniform(0.035f, 0.06f), 1.0f, noise);
    // A second, smaller slap a few milliseconds later: paint is not one solid body.
    WetBurst(out, noise.Uniform(0.008f, 0.02f), length * 0.6f, 2500.0f, 400.0f, 0.03f, 0.5f, noise);
    Thump(out, 0.0f, noise.Uniform(150.0f, 190.0f), 70.0f, 0.03f, 0.45f);
    // Drops start no later than 0.04 s before the end and ring for 0.03 s, so none is cut off. At
    // the shortest length, 0.26 s, the last can start at 0.22 s and is over by 0.25 s.
    Droplets(out, 0.03f, length - 0.04f, 7, 1200.0f, 2600.0f, 0.35f, noise);
    return out;
}

Buffer GrenadeThrow()
{
    Synth::Noise noise(31);
    const float length = 0.4f;
    Buffer out(Synth::Samples(length), 0.0f);
    Synth::Filter filter;
    for (size_t n = 0; n < out.size(); ++n)
    {
        const float t = static_cast<float>(n) / Synth::c_Rate;
        // Up and down again: the grenade passes the ear.
        const float band = 500.0f + 1400.0f * std::sin(std::numbers::pi_v<float> * t / length);
        // This assigns where the voices add, so it has to run before Thump; the other way round it
        // would wipe the thump out.
        out[n] = filter.Step(noise.Next(), band, 3.0f).band * Synth::Swell(t, 0.15f, 0.2f, length);
    }
    Thump(out, 0.0f, 220.0f, 120.0f, 0.02f, 0.5f);
    return out;
}

// Both blasts come from here: the grenade short and higher, the bomb longer and deeper. The layers
// may add up to more than 1, because the tanh at the end bounds them. Their gains therefore set
// not just the balance but also how hard the blast saturates: a sum of 1.0 comes out at 0.92, a
// sum of 2.0 at nearly 1.
Buffer Blast(float _Length, float _BoomFrom, float _BoomTo, float _BoomDecay, float _NoiseFrom, float _NoiseDecay,
             int _Drops, uint32_t _Seed)
{
    Synth::Noise noise(_Seed);
    Buffer out(Synth::Samples(_Length), 0.0f);
    Thump(out, 0.0f, _BoomFrom, _BoomTo, _BoomDecay, 1.0f);
    WetBurst(out, 0.0f, _Length, _NoiseFrom, 120.0f, _NoiseDecay, 0.9f, noise);
    WetBurst(out, 0.03f, _Length * 0.5f, 3000.0f, 300.0f, 0.06f, 0.4f, noise);
    Droplets(out, 0.08f, _Length - 0.05f, _Drops, 900.0f, 2400.0f, 0.25f, noise);
    // A touch of soft saturation: blasts should feel pushed, not thin.
    for (float& s : out)
        s = std::tanh(1.6f * s);
    return out;
}

Buffer BombWhistle()
{
    Synth::Noise noise(57);
    const float length = 1.2f;
    Buffer out(Synth::Samples(length), 0.0f);
    Synth::Filter air;
    float phase = 0.0f;
    for (size_t n = 0; n < out.size(); ++n)
    {
        const float t = static_cast<float>(n) / Synth::c_Rate;
        // The whistle falls from 1700 to 520 Hz over the whole length, with a vibrato of 0.6
        // percent six times a second: about 10 Hz either way at the start.
        const float hz = Synth::Glide(t, 1700.0f, 520.0f, length) * (1.0f + 0.006f * std::sin(c_TwoPi * 6.0f * t));
        phase += c_TwoPi * hz / Synth::c_Rate;
        // A breathy whistle: a tone inside the noise band that follows it.
        const float breath = air.Step(noise.Next(), hz, 8.0f).band;
        // The second factor climbs from 0.4 to 1 over the clip, so the whistle grows louder as it
        // falls, as if coming nearer.
        const float level = Synth::Swell(t, 0.5f, 0.05f, length) * (0.4f + 0.6f * t / length);
        out[n] = (0.55f * std::sin(phase) + 1.2f * breath) * level;
    }
    return out;
}

Buffer BonusPickup()
{
    Synth::Noise noise(71);
    const float length = 0.45f;
    Buffer out(Synth::Samples(length), 0.0f);
    // Three quick bubbles rising, then a bright drop of sparkle.
    for (int b = 0; b < 3; ++b)
    {
        const float at = 0.06f * static_cast<float>(b);
        const size_t start = Synth::Samples(at);
        float phase = 0.0f;
        // Bubbles start 0.06 s apart but last up to 0.12 s, so each overlaps the next. Their
        // sweeps climb as well: 500 to 1300 Hz, 750 to 1700, then 1000 to 2100.
        for (size_t n = 0; n < Synth::Samples(0.12f) && start + n < out.size(); ++n)
        {
            const float t = static_cast<float>(n) / Synth::c_Rate;
            phase += c_TwoPi *
                     Synth::Glide(t, 500.0f + 250.0f * static_cast<float>(b), 1300.0f + 400.0f * static_cast<float>(b),
                                  0.08f) /
                     Synth::c_Rate;
            out[start + n] += std::sin(phase) * 0.5f * Synth::Percussive(t, 0.004f, 0.03f);
        }
    }
    Droplets(out, 0.16f, 0.3f, 6, 2500.0f, 3800.0f, 0.6f, noise);
    Synth::Tone(out, 0.18f, Synth::Note(88.0f), 0.25f, 0.003f, 0.08f, 0.25f);
    return out;
}

Buffer Click()
{
    Synth::Noise noise(83);
    Buffer out(Synth::Samples(0.06f), 0.0f);
    Synth::Filter filter;
    for (size_t n = 0; n < out.size(); ++n)
    {
        const float t = static_cast<float>(n) / Synth::c_Rate;
        out[n] = filter.Step(noise.Next(), 2400.0f, 4.0f).band * Synth::Percussive(t, 0.0005f, 0.006f);
    }
    Thump(out, 0.0f, 700.0f, 450.0f, 0.008f, 0.5f);
    return out;
}

// A marimba-like note: a soft tone and a brief ring two octaves up.
void Mallet(Buffer& _Out, float _Time, float _Midi, float _Gain, float _Decay)
{
    Synth::Tone(_Out, _Time, Synth::Note(_Midi), _Gain, 0.004f, _Decay, _Decay * 5.0f);
    // 24 semitones are two octaves. The ring has a fifth of the gain and 15 percent of the decay,
    // so it colours the strike and leaves the soft tone to sustain.
    Synth::Tone(_Out, _Time, Synth::Note(_Midi + 24.0f), _Gain * 0.2f, 0.002f, _Decay * 0.15f, _Decay);
}

Buffer LevelWon()
{
    Synth::Noise noise(97);
    Buffer out(Synth::Samples(2.0f), 0.0f);
    // A rising C major arpeggio, one note every 0.11 s, answered at 0.5 s by the same chord an
    // octave higher, struck all at once.
    const float notes[] = {60.0f, 64.0f, 67.0f, 72.0f};
    for (int i = 0; i < 4; ++i)
        Mallet(out, 0.11f * static_cast<float>(i), notes[i], 0.6f, 0.18f);
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f})
        Mallet(out, 0.5f, n, 0.35f, 0.32f);
    Droplets(out, 0.5f, 1.0f, 10, 2000.0f, 3600.0f, 0.25f, noise);
    return out;
}

Buffer LevelLost()
{
    Synth::Noise noise(101);
    Buffer out(Synth::Samples(2.0f), 0.0f);
    // Three falling semitones 0.28 s apart. The closing note comes on the next step, 3 × 0.28 =
    // 0.84 s, one semitone lower and doubled an octave below.
    const float notes[] = {67.0f, 66.0f, 65.0f};
    for (int i = 0; i < 3; ++i)
        Mallet(out, 0.28f * static_cast<float>(i), notes[i], 0.5f, 0.2f);
    Mallet(out, 0.84f, 64.0f, 0.55f, 0.45f);
    Mallet(out, 0.84f, 52.0f, 0.4f, 0.5f);
    // A slow, sad drip at the end.
    Droplets(out, 1.2f, 1.6f, 2, 700.0f, 900.0f, 0.3f, noise);
    return out;
}

// A chord of soft detuned triangles through a low-pass, swelling over its bars.
void Pad(Buffer& _Out, float _Time, float _Length, const std::vector<float>& _Notes, float _Gain)
{
    const size_t start = Synth::Samples(_Time);
    for (float note : _Notes)
        for (float detune : {-0.06f, 0.06f})
        {
            const float hz = Synth::Note(note + detune);
            Synth::Filter filter;
            float phase = 0.0f;
            // The extra 0.4 s carries the chord past its bars, so it overlaps the swell of the
            // next one instead of leaving a gap.
            for (size_t n = 0; n < Synth::Samples(_Length + 0.4f) && start + n < _Out.size(); ++n)
            {
                const float t = static_cast<float>(n) / Synth::c_Rate;
                phase += hz / Synth::c_Rate;
                phase -= std::floor(phase);
                // The phase counts cycles and is kept between 0 and 1. Phase 0 gives 1, a quarter
                // gives 0, a half gives -1, and then it climbs back.
                const float triangle = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
                const float level = Synth::Swell(t, 0.5f, 0.6f, _Length + 0.4f);
                _Out[start + n] += filter.Step(triangle, 900.0f, 0.7f).low * _Gain * level;
            }
        }
}

// The calm menu track: 84 beats a minute, four chords of two bars, a pad, a soft plucked
// arpeggio and a round bass.
Buffer MenuMusic()
{
    Synth::Noise noise(211);
    const float beat = 60.0f / 84.0f;
    const float bar = 4.0f * beat;
    const size_t loop = Synth::Samples(8.0f * bar);
    // The buffer is longer than the loop so that notes near the end can ring on, such as the last
    // pad's 0.4 s overlap; otherwise the voices would stop dead at the loop point. WrapTail needs
    // the loop length to tell the music from this tail.
    Buffer out(loop + Synth::Samples(3.0f), 0.0f);
    // C, A minor, F, G.
    const std::vector<std::vector<float>> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (size_t c = 0; c < chords.size(); ++c)
    {
        const float at = static_cast<float>(c) * 2.0f * bar;
        Pad(out, at, 2.0f * bar, chords[c], 0.08f);
        Synth::Tone(out, at, Synth::Note(chords[c][0] - 24.0f), 0.32f, 0.02f, 0.9f, bar);
        Synth::Tone(out, at + bar, Synth::Note(chords[c][0] - 24.0f), 0.26f, 0.02f, 0.9f, bar);
        // Up and down the chord in eighths.
        const int pattern[] = {0, 1, 2, 3, 2, 1, 2, 1};
        // Sixteen eighths are eight beats, the chord's two bars, so the pattern runs twice. Every
        // fourth eighth is plucked harder to mark the half bars.
        for (int e = 0; e < 16; ++e)
        {
            const int step = pattern[e % 8];
            const float note = step == 3 ? chords[c][0] + 12.0f : chords[c][static_cast<size_t>(step)] + 12.0f;
            Synth::Pluck(out, at + static_cast<float>(e) * beat * 0.5f, Synth::Note(note), e % 4 == 0 ? 0.3f : 0.2f,
                         1.4f, 0.35f, noise);
        }
    }
    Synth::WrapTail(out, loop);
    return out;
}

void Kick(Buffer& _Out, float _Time, float _Gain)
{
    // Thump ends this after 7 × 0.07 = 0.49 s, just inside a beat of the round track (60 / 122 =
    // 0.492 s), so one kick is over before the next.
    Thump(_Out, _Time, 140.0f, 48.0f, 0.07f, _Gain);
}

void Snare(Buffer& _Out, float _Time, float _Gain, Synth::Noise& _Noise)
{
    Synth::Filter filter;
    const size_t start = Synth::Samples(_Time);
    for (size_t n = 0; n < Synth::Samples(0.25f) && start + n < _Out.size(); ++n)
    {
        const float t = static_cast<float>(n) / Synth::c_Rate;
        _Out[start + n] += filter.Step(_Noise.Next(), 1800.0f, 1.0f).band * _Gain * Synth::Percussive(t, 0.001f, 0.05f);
    }
    Thump(_Out, _Time, 240.0f, 180.0f, 0.03f, _Gain * 0.4f);
}

void Hat(Buffer& _Out, float _Time, float _Gain, Synth::Noise& _Noise)
{
    Synth::Filter filter;
    const size_t start = Synth::Samples(_Time);
    for (size_t n = 0; n < Synth::Samples(0.06f) && start + n < _Out.size(); ++n)
    {
        const float t = static_cast<float>(n) / Synth::c_Rate;
        // The high output drops what lies below the cut-off, which keeps the hat clear of the kick
        // and bass.
        _Out[start + n] +=
            filter.Step(_Noise.Next(), 6000.0f, 1.0f).high * _Gain * Synth::Percussive(t, 0.0005f, 0.012f);
    }
}

// A round bass note: a saw through a low-pass that closes as the note goes.
void Bass(Buffer& _Out, float _Time, float _Length, float _Midi, float _Gain)
{
    Synth::Filter filter;
    const size_t start = Synth::Samples(_Time);
    const float hz = Synth::Note(_Midi);
    float phase = 0.0f;
    for (size_t n = 0; n < Synth::Samples(_Length) && start + n < _Out.size(); ++n)
    {
        const float t = static_cast<float>(n) / Synth::c_Rate;
        phase += hz / Synth::c_Rate;
        phase -= std::floor(phase);
        const float saw = 2.0f * phase - 1.0f;
        // The cut-off opens with the strike and sinks back to 180 Hz, so a note starts bright and
        // ends as little more than its lowest partials.
        const float cutoff = 180.0f + 900.0f * Synth::Percussive(t, 0.003f, 0.06f);
        _Out[start + n] += filter.Step(saw, cutoff, 2.0f).low * _Gain * Synth::Swell(t, 0.004f, 0.03f, _Length);
    }
}

// The livelier round track: 122 beats a minute, drums, a bouncing bass and plucked chords.
Buffer RoundMusic()
{
    Synth::Noise noise(307);
    const float beat = 60.0f / 122.0f;
    const float bar = 4.0f * beat;
    const size_t loop = Synth::Samples(8.0f * bar);
    Buffer out(loop + Synth::Samples(2.0f), 0.0f);
    // A minor, F, C, G: one bar each, twice.
    const float roots[] = {57, 53, 48, 55, 57, 53, 48, 55};
    const std::vector<std::vector<float>> chords = {{69, 72, 76}, {65, 69, 72}, {67, 72, 76}, {67, 71, 74}};
    for (int b = 0; b < 8; ++b)
    {
        const float at = static_cast<float>(b) * bar;
        for (int q = 0; q < 4; ++q)
        {
            const float t = at + static_cast<float>(q) * beat;
            Kick(out, t, q == 0 ? 0.8f : 0.6f);
            if (q == 1 || q == 3)
                Snare(out, t, 0.35f, noise);
            Hat(out, t + 0.5f * beat, 0.28f, noise);
            // Bass in eighths, the off-beat an octave up.
            Bass(out, t, 0.5f * beat * 0.9f, roots[b] - 12.0f, 0.35f);
            Bass(out, t + 0.5f * beat, 0.5f * beat * 0.8f, roots[b], 0.22f);
        }
        const std::vector<float>& chord = chords[static_cast<size_t>(b % 4)];
        for (int s = 0; s < 8; ++s)
        {
            // A syncopated stab pattern: on 1, the and of 2, and 4.
            if (s != 0 && s != 3 && s != 6)
                continue;
            for (float n : chord)
                Synth::Pluck(out, at + static_cast<float>(s) * 0.5f * beat, Synth::Note(n), 0.1f, 0.5f, 0.6f, noise);
        }
    }
    Synth::WrapTail(out, loop);
    return out;
}
} // namespace

void GameSounds::MakeAll()
{
    // One clip stands for the whole set: once it is registered, later calls return without
    // building anything. A new clip added below is covered by the same check.
    if (engine::AudioClipLibrary::Has(c_ShotPlayer))
        return;
    // The last number is the peak Add scales the clip to, so loudness between clips is balanced
    // here. Gains inside a builder only weigh its own layers against each other.
    Add(c_ShotPlayer, Shot(2600.0f, 900.0f, 240.0f, 110.0f, 0.16f, 11), 0.55f);
    Add(c_ShotEnemy, Shot(1300.0f, 450.0f, 150.0f, 70.0f, 0.22f, 13), 0.6f);
    // Every variant is registered under the same name and differs only by its seed: 1000, 8919,
    // 16838 and so on.
    for (int v = 0; v < c_SplatVariants; ++v)
        Add(c_Splat, Splat(1000u + static_cast<uint32_t>(v) * 7919u), 0.7f);
    Add(c_GrenadeThrow, GrenadeThrow(), 0.5f);
    Add(c_GrenadeBurst, Blast(0.8f, 110.0f, 45.0f, 0.09f, 2600.0f, 0.12f, 14, 41), 0.85f);
    Add(c_BombWhistle, BombWhistle(), 0.45f);
    Add(c_BombBlast, Blast(1.5f, 70.0f, 28.0f, 0.2f, 1800.0f, 0.25f, 24, 61), 0.95f);
    Add(c_BonusPickup, BonusPickup(), 0.6f);
    Add(c_Click, Click(), 0.5f);
    Add(c_LevelWon, LevelWon(), 0.7f);
    Add(c_LevelLost, LevelLost(), 0.65f);
    // The music sits about 10 dB under the effects: the shots and splats are the game.
    Add(c_MenuMusic, MenuMusic(), 0.22f, true);
    Add(c_RoundMusic, RoundMusic(), 0.2f, true);
}
} // namespace game
