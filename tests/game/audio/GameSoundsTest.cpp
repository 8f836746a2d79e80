/*
 * Checks the game's sounds at three levels: the samples of the finished clips, the mixed output of
 * a running scene, and the music name and voice count that game events leave behind. The fixture
 * makes the whole set of sounds before each test and closes the audio after it. Two spectral
 * helpers reduce a clip to one number each, so that its character can be compared with a bound.
 * The tests that play something open a DiskAudio first, and time in them advances by running scene
 * frames.
 */
#include "DiskAudio.h"
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "game/audio/GameSounds.h"
#include "game/bonuses/Bonus.h"
#include "game/core/FSMManager.h"
#include "game/projectiles/ProjectileFX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

using engine::Audio;
using engine_test::DiskAudio;
using game::GameSounds;

namespace
{
class GameSoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine_test::GLTestContext::Ensure();
        // Template paths such as "templates/Bullet.json" are given relative to this root, so it
        // has to be set before a test asks for one.
        engine::AssetDatabase::SetRoot(std::filesystem::path(PA_SOURCE_DIR) / "assets");
        engine::AssetDatabase::Clear();
        GameSounds::MakeAll();
        // These switches are static, so a value left by an earlier test would carry over; each
        // test starts from sound and music both on.
        Audio::SetMuted(false);
        Audio::SetSoundOn(true);
        Audio::SetMusicOn(true);
    }
    void TearDown() override { Audio::Close(); }
};

// How noise-like a sound is, 0 (one pure tone) to 1 (white noise): the geometric over the
// arithmetic mean of its power spectrum, over its loudest stretch of 1024 samples.
float SpectralFlatness(const std::vector<float>& _Samples)
{
    constexpr size_t c_N = 1024;
    size_t loudest = 0;
    float best = -1.0f;
    // Windows overlap by three quarters, stepping 256 samples. The max lets a clip shorter than
    // one window still get a pass: with 600 samples, 0 + 1024 <= 1024 holds once, and the inner
    // loop stops at sample 600.
    for (size_t at = 0; at + c_N <= std::max(_Samples.size(), c_N); at += c_N / 4)
    {
        float energy = 0.0f;
        for (size_t i = at; i < std::min(_Samples.size(), at + c_N); ++i)
            energy += _Samples[i] * _Samples[i];
        if (energy > best)
        {
            best = energy;
            loudest = at;
        }
    }
    double logSum = 0.0, sum = 0.0;
    const size_t bins = c_N / 2;
    // A plain discrete Fourier transform, one bin at a time. Bin 0 is left out because a constant
    // offset is not part of how the sound is heard.
    for (size_t k = 1; k <= bins; ++k)
    {
        std::complex<double> bin = 0.0;
        for (size_t i = 0; i < c_N && loudest + i < _Samples.size(); ++i)
        {
            // A Hann window, 0 at the first sample and 1 at the middle one. Without this fade, a
            // tone cut off at the window's ends would spread into other bins and look noisier than
            // it is.
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / c_N);
            bin += window * _Samples[loudest + i] *
                   std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * i) / c_N);
        }
        // The small addend keeps the logarithm finite for an empty bin.
        const double power = std::norm(bin) + 1e-12;
        logSum += std::log(power);
        sum += power;
    }
    // The mean of the logarithms, raised back, is the geometric mean. Powers of 1 and 100 give 10
    // over 50.5, about 0.2; equal powers give 1.
    return static_cast<float>(std::exp(logSum / bins) / (sum / bins));
}

// The power-weighted mean frequency, in Hz.
float SpectralCentroid(const std::vector<float>& _Samples)
{
    constexpr size_t c_N = 1024;
    double weighted = 0.0, total = 0.0;
    // Only the first 1024 samples count here, without a window, so the start of the clip must not
    // be silent: the total power is the divisor below.
    for (size_t k = 1; k < c_N / 2; ++k)
    {
        std::complex<double> bin = 0.0;
        for (size_t i = 0; i < std::min(c_N, _Samples.size()); ++i)
            bin += static_cast<double>(_Samples[i]) *
                   std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * i) / c_N);
        weighted += std::norm(bin) * static_cast<double>(k);
        total += std::norm(bin);
    }
    // Turns a bin number into Hz: bin 64 stands for 64/1024, a sixteenth of the sample rate.
    return static_cast<float>(weighted / total * engine::AudioClip::c_SampleRate / c_N);
}
} // namespace

TEST_F(GameSoundsTest, EverySoundIsMadeWithItsShapeAndThePaintSoundsAreNoiseNotBeeps)
{
    struct Case
    {
        const char* name;
        size_t variants;
        float minSeconds, maxSeconds;
        bool loop;
        // Flatness of a sine is about 0.001; paint splashing is much closer to noise.
        float minFlatness;
    };
    const Case cases[] = {
        {GameSounds::c_ShotPlayer, 1, 0.1f, 0.3f, false, 0.05f},
        {GameSounds::c_ShotEnemy, 1, 0.1f, 0.3f, false, 0.03f},
        {GameSounds::c_Splat, GameSounds::c_SplatVariants, 0.2f, 0.4f, false, 0.05f},
        {GameSounds::c_GrenadeThrow, 1, 0.2f, 0.6f, false, 0.05f},
        {GameSounds::c_GrenadeBurst, 1, 0.5f, 1.2f, false, 0.01f},
        {GameSounds::c_BombWhistle, 1, 0.8f, 1.5f, false, 0.0f},
        {GameSounds::c_BombBlast, 1, 1.0f, 2.0f, false, 0.005f},
        {GameSounds::c_BonusPickup, 1, 0.2f, 0.8f, false, 0.0f},
        {GameSounds::c_Click, 1, 0.02f, 0.1f, false, 0.03f},
        {GameSounds::c_LevelWon, 1, 1.0f, 3.0f, false, 0.0f},
        {GameSounds::c_LevelLost, 1, 1.0f, 3.0f, false, 0.0f},
        {GameSounds::c_MenuMusic, 1, 10.0f, 40.0f, true, 0.0f},
        {GameSounds::c_RoundMusic, 1, 10.0f, 40.0f, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto& variants = engine::AudioClipLibrary::GetVariants(c.name);
        // Stops the test on a wrong count, which also guards the indexing of the variants further
        // down.
        ASSERT_EQ(variants.size(), c.variants);
        for (const auto& clip : variants)
        {
            EXPECT_GE(clip->GetSeconds(), c.minSeconds);
            EXPECT_LE(clip->GetSeconds(), c.maxSeconds);
            EXPECT_EQ(clip->IsLooping(), c.loop);
            EXPECT_GT(clip->GetPeak(), 0.1f);
            EXPECT_LE(clip->GetPeak(), 1.0f);
            // A bound of 0 marks a sound that may be tonal, such as the music and the jingles, and
            // skips the check.
            if (c.minFlatness > 0.0f)
            {
                EXPECT_GT(SpectralFlatness(clip->GetSamples()), c.minFlatness);
            }
        }
    }
    // Splat variants differ from each other, and the enemy's shot is darker than the player's.
    const auto& splats = engine::AudioClipLibrary::GetVariants(GameSounds::c_Splat);
    EXPECT_NE(splats[0]->GetSamples(), splats[1]->GetSamples());
    const float player =
        SpectralCentroid(engine::AudioClipLibrary::GetVariants(GameSounds::c_ShotPlayer)[0]->GetSamples());
    const float enemy =
        SpectralCentroid(engine::AudioClipLibrary::GetVariants(GameSounds::c_ShotEnemy)[0]->GetSamples());
    // The ratio leaves a clear margin: an enemy shot centred on 1000 Hz needs a player's shot
    // above 1400 Hz.
    EXPECT_GT(player, 1.4f * enemy) << player << " Hz against " << enemy << " Hz";
}

TEST_F(GameSoundsTest, AShotAndASplatPutSoundInTheOutputWhereTheyHappen)
{
    // The pack's key has to match the effect that is played later in the test.
    engine_test::TestScene scene(nlohmann::json{
        {"objects",
         {{{"name", "FXManager"},
           {"components",
            {{{"type", "FXManager"},
              {"m_Packs",
               {{{"m_Key", "SplashBlue"}, {"m_Prefab", "templates/fx/SplashBlue.json"}, {"m_MaxCount", 2}}}}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::LoadContext context("(test)", nullptr);
    const engine::TemplateRef bullet = engine::AssetDatabase::GetTemplate("templates/Bullet.json", context);
    ASSERT_TRUE(bullet);
    DiskAudio disk;
    ASSERT_TRUE(disk.IsOpen());

    // The shot is made after frame 19 and heard from its first step in frame 20; the splash
    // plays at once after frame 49. Frame n (from 1) starts at (n - 1) / 60 s: frame 0 lasts
    // no time.
    scene.RunFrames(20);
    // Twenty frames, 0 to 19, have run by now, so the next one is frame 20, starting at 19/60 s.
    engine::GameObject* shot =
        engine::Instantiate(bullet, glm::vec3(1.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(shot, nullptr);
    scene.RunFrames(1);
    // The shot should not fly off: only its sound matters here.
    shot->SetActive(false);
    // Frames 21 to 49, which puts the splash at the start of frame 50, 49/60 s.
    scene.RunFrames(29);
    game::ProjectileFX::Play(game::ProjectileFX::c_SplashBlue, glm::vec3(0.0f, 0.0f, 5.0f));
    scene.RunFrames(40);
    const std::vector<float> out = disk.Finish();

    const float shotAt = 19.0f / 60.0f;
    const float splatAt = 49.0f / 60.0f;
    // Exactly zero, since nothing has been played yet; the 0.01 s margin keeps the shot's onset
    // out of the window.
    EXPECT_EQ(DiskAudio::Peak(out, 0.0f, shotAt - 0.01f), 0.0f);
    EXPECT_GT(DiskAudio::Rms(out, shotAt, shotAt + 0.08f), 0.02f);
    // Shots last at most 0.3 s, as the clip test requires, so by then the first sound has ended
    // and the splash has not begun.
    EXPECT_LT(DiskAudio::Peak(out, shotAt + 0.3f, splatAt - 0.01f), 0.001f);
    EXPECT_GT(DiskAudio::Rms(out, splatAt, splatAt + 0.1f), 0.02f);
    EXPECT_LE(DiskAudio::Peak(out, 0.0f, 2.0f), engine::AudioMixer::c_Ceiling);
}

TEST_F(GameSoundsTest, ThePhasesChooseTheMusicALevelEndsWithAJingleAndEitherSidesPickupIsHeard)
{
    DiskAudio disk;
    ASSERT_TRUE(disk.IsOpen());
    engine_test::TestScene scene(nlohmann::json{{"objects",
                                                 {{{"name", "FSM"}, {"components", {{{"type", "FSMManager"}}}}},
                                                  {{"name", "Save"}, {"components", {{{"type", "SaveManager"}}}}},
                                                  {{"name", "Audio"}, {"components", {{{"type", "GameAudio"}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(2);
    EXPECT_EQ(Audio::GetMusic(), GameSounds::c_MenuMusic);
    struct Case
    {
        game::GamePhase phase;
        std::string music;
        size_t voices;
    };
    // The order matters, as voices add up: no frame runs inside the loop, so the first jingle
    // still counts in the main menu and the second makes two. The checks also need a phase change
    // to act at once.
    for (const Case& c :
         {Case{game::GamePhase::GAME, GameSounds::c_RoundMusic, 0}, Case{game::GamePhase::SUCCESS, "", 1},
          Case{game::GamePhase::MAIN_MENU, GameSounds::c_MenuMusic, 1}, Case{game::GamePhase::FAILURE, "", 2}})
    {
        game::FSMManager::Instance()->ChangePhase(c.phase);
        EXPECT_EQ(Audio::GetMusic(), c.music);
        EXPECT_EQ(Audio::GetVoiceCount(), c.voices);
    }
    for (const int channel : {0, 1})
        game::Bonus::onBonusCollected.Raise(game::BonusType::FIRERATE, channel);
    // Two jingles are still held from the loop, and each of the two pickups adds one voice,
    // whichever channel raised it.
    EXPECT_EQ(Audio::GetVoiceCount(), 4u);
}
