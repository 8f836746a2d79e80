/*
 * Records what the engine plays during a test into a raw file and measures it. The constructor
 * points SDL at the file and opens the device, Finish closes it and reads the samples back, and
 * Peak and Rms work on a time window of them.
 */
#include "DiskAudio.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace engine_test
{
DiskAudio::DiskAudio()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_File = std::filesystem::temp_directory_path() /
             ("pa-audio-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "none") + ".raw");
    std::filesystem::remove(m_File);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", m_File.c_str(), 1);
    // SDL reads the driver variables when audio is opened, so a device already open must be closed
    // first.
    engine::Audio::Close();
    m_Open = engine::Audio::Open();
}

DiskAudio::~DiskAudio()
{
    engine::Audio::Close();
    std::error_code ec;
    std::filesystem::remove(m_File, ec);
}

// Closing comes before reading, so that the recording is complete. Nothing more is recorded
// afterwards.
std::vector<float> DiskAudio::Finish()
{
    engine::Audio::Close();
    std::vector<int16_t> pcm;
    std::string error;
    EXPECT_TRUE(engine::Audio::ReadRecording(m_File, pcm, error)) << error;
    std::vector<float> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        samples[i] = static_cast<float>(pcm[i]) / 32767.0f;
    return samples;
}

namespace
{
// Turns seconds into sample indices, clamped to the recording: at 22050 samples a second, 0.5 to
// 1.0 gives 11025 to 22050, and a negative start gives 0.
std::pair<size_t, size_t> Range(const std::vector<float>& _Samples, float _From, float _To)
{
    const auto at = [&](float _Seconds) {
        return std::min(_Samples.size(),
                        static_cast<size_t>(std::max(0.0f, _Seconds) * engine::AudioClip::c_SampleRate));
    };
    return {at(_From), at(_To)};
}
} // namespace

float DiskAudio::Peak(const std::vector<float>& _Samples, float _From, float _To)
{
    const auto [from, to] = Range(_Samples, _From, _To);
    float peak = 0.0f;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::fabs(_Samples[i]));
    return peak;
}

float DiskAudio::Rms(const std::vector<float>& _Samples, float _From, float _To)
{
    const auto [from, to] = Range(_Samples, _From, _To);
    // An empty window would divide by zero below.
    if (to <= from)
        return 0.0f;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(_Samples[i]) * _Samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}
} // namespace engine_test
