/*
 * Checks the voice limit, pausing and the on/off switches of the mixer without any audio device:
 * each test starts clips made of seeded noise, pulls samples out and judges them by peak and by
 * the reported voice loudness. The seeds are fixed, so each clip comes out the same on every run.
 * Pulling samples is also what moves time forward for the voices, so the order of playing and
 * mixing decides how far each one has decayed.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using engine::AudioClip;
using engine::AudioMixer;
using engine::Synth;

namespace
{
// Full-scale noise of _Seconds, decaying with _Decay (0: steady).
std::shared_ptr<const AudioClip> Noise(float _Seconds, float _Decay, uint32_t _Seed, bool _Loop = false)
{
    Synth::Noise noise(_Seed);
    std::vector<float> samples(Synth::Samples(_Seconds));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // Time in seconds, so _Decay is the time in which the level falls to 1/e: with 0.06 the
        // sample at 0.06 s is scaled by about 0.37.
        const float t = static_cast<float>(i) / Synth::c_Rate;
        samples[i] = noise.Next() * (_Decay > 0.0f ? std::exp(-t / _Decay) : 1.0f);
    }
    return std::make_shared<AudioClip>("Noise", std::move(samples), _Loop);
}

std::vector<float> Mix(AudioMixer& _Mixer, float _Seconds)
{
    std::vector<float> out(Synth::Samples(_Seconds));
    _Mixer.Mix(out.data(), out.size());
    return out;
}

// Largest absolute sample, 0 for an empty buffer, so a result of exactly 0 means that every sample
// is silent.
float Peak(const std::vector<float>& _Samples)
{
    float peak = 0.0f;
    for (float s : _Samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}
} // namespace

TEST(AudioMixerTest, FiftySplatsInOneFrameKeepTheVoiceLimitTheBlastAndAnUnclippedMix)
{
    AudioMixer mixer;
    const auto splat = Noise(0.3f, 0.06f, 7);
    const auto blast = Noise(1.2f, 0.4f, 9);
    for (int i = 0; i < 50; ++i)
    {
        // The result is not checked here, since a splat may be refused once the limit is reached.
        // The pitch cycles through 1.00 to 1.06.
        mixer.Play(splat, 0.6f, 1.0f + 0.01f * static_cast<float>(i % 7));
        // The bomb lands among the first twenty.
        if (i == 20)
        {
            EXPECT_TRUE(mixer.Play(blast, 1.0f, 1.0f));
        }
        EXPECT_LE(mixer.GetVoiceCount(), AudioMixer::c_MaxVoices);
    }
    EXPECT_EQ(mixer.GetVoiceCount(), AudioMixer::c_MaxVoices);
    // The blast is still playing, and it is the loudest voice.
    EXPECT_FLOAT_EQ(mixer.GetLoudestVoice(), blast->GetPeak());

    const std::vector<float> out = Mix(mixer, 0.5f);
    EXPECT_LE(Peak(out), AudioMixer::c_Ceiling + 1e-6f);
    // The lower bound rules out a mix that meets the ceiling merely by being nearly silent.
    EXPECT_GT(Peak(out), 0.5f);
}

TEST(AudioMixerTest, AtTheLimitTheQuietestVoiceGoesAndAQuieterNewOneIsNotStarted)
{
    AudioMixer mixer;
    const auto clip = Noise(2.0f, 0.5f, 3);
    // Started a little apart: the older a voice, the more it has decayed.
    for (size_t i = 0; i < AudioMixer::c_MaxVoices; ++i)
    {
        ASSERT_TRUE(mixer.Play(clip, 0.5f, 1.0f));
        // Each step lets 0.05 s pass, in which the clip's envelope falls by a factor of exp(-0.1),
        // about 0.90.
        Mix(mixer, 0.05f);
    }
    const std::vector<float> before = mixer.GetVoiceLoudness();
    ASSERT_LT(before.front(), before.back());

    struct Case
    {
        // The first gain is a quarter of the quietest voice's loudness, so with a clip peak near 1
        // the new voice stays well below it.
        float gain;
        bool started;
    };
    // Quieter than the quietest: refused. As loud as a fresh voice: the oldest, quietest goes.
    for (const Case c : {Case{0.5f * before.front() * 0.5f, false}, Case{0.5f, true}})
    {
        const std::vector<float> was = mixer.GetVoiceLoudness();
        EXPECT_EQ(mixer.Play(clip, c.gain, 1.0f), c.started) << c.gain;
        const std::vector<float> now = mixer.GetVoiceLoudness();
        ASSERT_EQ(now.size(), AudioMixer::c_MaxVoices);
        if (c.started)
        {
            // Voices are reported in starting order: the first entry is gone, the others have
            // moved up one place unchanged, and the new voice is last.
            EXPECT_TRUE(std::equal(was.begin() + 1, was.end(), now.begin()));
            EXPECT_FLOAT_EQ(now.back(), 0.5f * clip->GetPeak());
        }
        else
            EXPECT_EQ(now, was);
    }
}

TEST(AudioMixerTest, PauseHoldsEveryVoiceAndTheMusicWhereTheyAre)
{
    const auto effect = Noise(0.5f, 0.2f, 5);
    const auto music = Noise(1.0f, 0.0f, 6, true);
    AudioMixer paused, straight;
    for (AudioMixer* mixer : {&paused, &straight})
    {
        mixer->SetMusic(music, 0.3f);
        mixer->Play(effect, 0.5f, 1.2f);
    }
    // The reference runs 0.2 s in one go. The paused mixer must give the same samples in two
    // halves of 0.1 s, with the 0.3 s of silence between them using up neither effect nor music.
    const std::vector<float> reference = Mix(straight, 0.2f);

    std::vector<float> first = Mix(paused, 0.1f);
    paused.SetPaused(true);
    EXPECT_EQ(Peak(Mix(paused, 0.3f)), 0.0f);
    paused.SetPaused(false);
    const std::vector<float> second = Mix(paused, 0.1f);
    first.insert(first.end(), second.begin(), second.end());
    ASSERT_EQ(first.size(), reference.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_FLOAT_EQ(first[i], reference[i]) << i;
}

TEST(AudioMixerTest, MutedOrEffectsOffNothingStartsAndMutedNothingIsHeard)
{
    const auto effect = Noise(0.3f, 0.1f, 8);
    const auto music = Noise(1.0f, 0.0f, 2, true);
    struct Case
    {
        bool effectsOn, musicOn, muted;
        // Something is heard when the mixer is not muted and at least one of effects and music is
        // on; the second case is heard through its music alone.
        bool effectStarts, heard;
    };
    for (const Case c : {Case{true, true, false, true, true}, Case{false, true, false, false, true},
                         Case{true, false, false, true, true}, Case{false, false, false, false, false},
                         Case{true, true, true, false, false}})
    {
        AudioMixer mixer;
        mixer.SetEffectsEnabled(c.effectsOn);
        mixer.SetMusicEnabled(c.musicOn);
        mixer.SetMuted(c.muted);
        mixer.SetMusic(music, 0.3f);
        EXPECT_EQ(mixer.Play(effect, 0.5f, 1.0f), c.effectStarts);
        EXPECT_EQ(Peak(Mix(mixer, 0.2f)) > 0.0f, c.heard) << c.effectsOn << c.musicOn << c.muted;
    }
}
