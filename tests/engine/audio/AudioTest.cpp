/*
 * Runs the static audio layer against SDL's disk driver, so that what a game would play ends up in
 * a file the tests can read back as samples. A test scene drives the frames, sounds are started
 * directly or by a component, and the result is judged by level within a time window, by voice
 * count or by distance gain. Because the audio state and the clip library are shared by the whole
 * process, the fixture sets the switches and listener before each test and closes the device after
 * it.
 */
#include "DiskAudio.h"
#include "TestScene.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/Synth.h"
#include "engine/audio/WavFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

using engine::Audio;
using engine_test::DiskAudio;
using engine_test::TestScene;

namespace
{
constexpr const char* c_Burst = "TestBurst";

// A short decaying noise burst, the shape of every effect here.
void AddBurst()
{
    // The library outlives a single test, so the clip is added by the first test that needs it and
    // found by later ones in the same process.
    if (engine::AudioClipLibrary::Has(c_Burst))
        return;
    engine::Synth::Noise noise(77);
    // The level starts at up to 0.8 and falls to 1/e every 0.04 s. At the end, 0.15 s, it is down
    // to about 0.02, so the cut is hardly a step.
    std::vector<float> samples(engine::Synth::Samples(0.15f));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.8f * noise.Next() * std::exp(-static_cast<float>(i) / engine::Synth::c_Rate / 0.04f);
    engine::AudioClipLibrary::Add(std::make_shared<engine::AudioClip>(c_Burst, std::move(samples)));
}

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddBurst();
        Audio::SetMuted(false);
        Audio::SetSoundOn(true);
        Audio::SetListenerPosition(glm::vec3(0.0f));
    }
    void TearDown() override
    {
        // Closing here keeps a device or playing voices from reaching the next test, also when an
        // assertion has ended this one early.
        Audio::Close();
        Audio::SetMuted(false);
    }
};
} // namespace

TEST_F(AudioTest, ASoundIsInTheOutputWhereItWasPlayedAndMutingSilencesIt)
{
    for (const bool muted : {false, true})
    {
        TestScene scene;
        Audio::SetMuted(muted);
        DiskAudio disk;
        ASSERT_TRUE(disk.IsOpen());
        EXPECT_EQ(Audio::GetDriver(), "disk");
        // Frame 0 lasts no time; the sound is played in frame 30, at 29/60 s.
        scene.RunFrames(30);
        EXPECT_EQ(Audio::Play(c_Burst), !muted);
        scene.RunFrames(30);
        const std::vector<float> out = disk.Finish();
        // Sixty frames, the first of no length, make 59/60 s, about 0.98 s of sound; 0.9 leaves
        // some slack.
        ASSERT_GE(out.size(), engine::Synth::Samples(0.9f));
        // The sound begins at about 0.483 s, so everything up to 0.45 s must be exactly silent in
        // both cases.
        EXPECT_EQ(DiskAudio::Peak(out, 0.0f, 0.45f), 0.0f) << "muted " << muted;
        if (muted)
            EXPECT_EQ(DiskAudio::Peak(out, 0.0f, 1.0f), 0.0f);
        else
        {
            // The window covers the first 0.1 s of the burst. The burst lasts 0.15 s and ends near
            // 0.633 s, well before the silent stretch checked from 0.8 s.
            EXPECT_GT(DiskAudio::Rms(out, 29.0f / 60.0f, 29.0f / 60.0f + 0.1f), 0.05f);
            // And it is over before the end.
            EXPECT_EQ(DiskAudio::Peak(out, 0.8f, 1.0f), 0.0f);
        }
    }
}

TEST_F(AudioTest, ARecordingIsPlacedByWhereTheMixStartsWhateverSilenceTheDeviceWritesAroundIt)
{
    TestScene scene;
    DiskAudio disk;
    ASSERT_TRUE(disk.IsOpen());
    scene.RunFrames(10);
    EXPECT_TRUE(Audio::Play(c_Burst));
    scene.RunFrames(20);
    // The recording has to be finished before the file is read back.
    disk.Finish();
    std::vector<int16_t> written;
    std::string error;
    ASSERT_TRUE(engine::WavFile::ReadRaw(disk.File(), written, error)) << error;
    std::vector<int16_t> recorded;
    ASSERT_TRUE(Audio::ReadRecording(disk.File(), recorded, error)) << error;
    // The recording holds exactly the samples that were mixed, without the silence the device
    // adds.
    ASSERT_EQ(recorded.size(), Audio::GetSamplesOut());
    // Where the mix ends in what was written; the device may have written silence after it.
    const auto mix = std::search(written.begin(), written.end(), recorded.begin(), recorded.end());
    ASSERT_NE(mix, written.end());
    const size_t mixEnd = static_cast<size_t>(mix - written.begin()) + recorded.size();

    // The disk driver's thread writes buffers of silence before the mix is attached and after it
    // is removed, as many as it happens to run meanwhile: more on a loaded machine.
    struct Case
    {
        const char* name;
        size_t before, after;
        // Samples of the mix's end not written.
        size_t cut;
        bool readable;
    };
    for (const Case& c : {Case{"silence after", 0, 5 * 512, 0, true}, Case{"silence before", 3 * 512, 0, 0, true},
                          Case{"silence on both sides", 512, 40 * 512, 0, true}, Case{"cut short", 0, 0, 100, false},
                          Case{"only silence", 100, 0, written.size(), false}})
    {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> raw(c.before, 0);
        // With cut 100 the file stops 100 samples before the mix does. With cut equal to
        // written.size() the inner minimum gives mixEnd, so nothing is kept and only the added
        // zeros remain.
        const size_t kept = c.cut == 0 ? written.size() : mixEnd - std::min(mixEnd, c.cut);
        raw.insert(raw.end(), written.begin(), written.begin() + static_cast<std::ptrdiff_t>(kept));
        raw.insert(raw.end(), c.after, 0);
        {
            // The inner scope closes the stream, so all samples are in the file before it is read
            // again.
            std::ofstream out(disk.File(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(raw.data()),
                      static_cast<std::streamsize>(raw.size() * sizeof(int16_t)));
        }
        std::vector<int16_t> read;
        error.clear();
        EXPECT_EQ(Audio::ReadRecording(disk.File(), read, error), c.readable) << error;
        if (c.readable)
            EXPECT_EQ(read, recorded);
        else
            EXPECT_NE(error.find(disk.File().string()), std::string::npos) << error;
    }
}

TEST_F(AudioTest, WithoutADeviceOneWarningAndTheGameGoesOnSilently)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The capture must exist before Open, which is the first call that can give the warning.
    engine::LogCapture log;
    EXPECT_FALSE(Audio::Open());
    EXPECT_FALSE(Audio::IsOpen());
    TestScene scene(nlohmann::json{
        {"objects", {{{"name", "Source"}, {"components", {{{"type", "AudioSource"}, {"m_Clip", c_Burst}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    EXPECT_FALSE(Audio::Play(c_Burst));
    Audio::PlayMusic(c_Burst);
    scene.RunFrames(10);
    // Open, the component, Play and PlayMusic all meet the missing device, yet only one warning
    // may come of it.
    ASSERT_EQ(log.Count(engine::LogLevel::WARNING), 1);
    for (const engine::LogCapture::Line& line : log.Lines())
    {
        if (line.level == engine::LogLevel::WARNING)
        {
            // rfind with position 0 can match only at the start, so this tests the prefix and
            // leaves the driver's own reason open.
            EXPECT_EQ(line.text.rfind("No audio device (", 0), 0u) << line.text;
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::ERROR), 0);
}

TEST_F(AudioTest, AnAudioSourcePlaysEachTimeItsObjectComesOnButNotWhenSwitchedOffInTheSameStep)
{
    DiskAudio disk;
    ASSERT_TRUE(disk.IsOpen());
    TestScene scene(nlohmann::json{
        {"objects",
         {{{"name", "Source"},
           {"active", false},
           {"components", {{{"type", "AudioSource"}, {"m_Clip", c_Burst}, {"m_PitchRange", {0.9, 1.1}}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // The object is found although it is inactive; the reference is used for all later switching.
    engine::GameObject& source = *scene.Get().Find("Source");
    scene.RunFrames(2);
    EXPECT_EQ(Audio::GetVoiceCount(), 0u);

    source.SetActive(true);
    scene.RunFrames(1);
    EXPECT_EQ(Audio::GetVoiceCount(), 1u);
    // On and off again before any update: nothing.
    source.SetActive(false);
    source.SetActive(true);
    source.SetActive(false);
    scene.RunFrames(1);
    // Still the voice from the first activation. At a pitch of 0.9 to 1.1 the 0.15 s burst lasts
    // at least 0.136 s, about eight frames, so it does not run out during this test.
    EXPECT_EQ(Audio::GetVoiceCount(), 1u);
    source.SetActive(true);
    scene.RunFrames(1);
    EXPECT_EQ(Audio::GetVoiceCount(), 2u);
}

TEST_F(AudioTest, FartherFromTheListenerIsQuieterAndFarEnoughIsNotPlayed)
{
    DiskAudio disk;
    ASSERT_TRUE(disk.IsOpen());
    Audio::SetListenerPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    struct Case
    {
        float distance;
        // Full gain up to the near distance, then near distance divided by distance: twice as far
        // gives 0.5, four times 0.25. At a hundred times the gain is still reported as 0.01, but
        // the sound is not started.
        float gain;
        bool played;
    };
    for (const Case c :
         {Case{0.0f, 1.0f, true}, Case{Audio::c_NearDistance, 1.0f, true},
          Case{2.0f * Audio::c_NearDistance, 0.5f, true}, Case{4.0f * Audio::c_NearDistance, 0.25f, true},
          Case{100.0f * Audio::c_NearDistance, 0.01f, false}})
    {
        // The listener is away from the origin, so a gain measured from the origin would fail. The
        // offset runs along one axis, which makes its length the distance itself.
        const glm::vec3 at = glm::vec3(1.0f, 2.0f, 3.0f) + glm::vec3(0.0f, 0.0f, c.distance);
        EXPECT_FLOAT_EQ(Audio::GetDistanceGain(at), c.gain) << c.distance;
        EXPECT_EQ(Audio::PlayAt(c_Burst, at), c.played) << c.distance;
    }
}
