/*
 * Plays the game headless and judges its sound from what the run leaves behind: a recorded WAV, a
 * JSON report and the warnings on stderr. ReadWav decodes the recording, so that the first test
 * can compare its format, length and loudest sample with and without --mute. The second test takes
 * the audio device away and expects the run to finish with shots fired and a single warning.
 */
#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
struct Wav
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

// A 16-bit PCM WAV as the game writes it: the 44-byte header, then the samples.
bool ReadWav(const std::string& _Bytes, Wav& _Wav)
{
    // The size test has to come first: the header reads below index up to byte 43 with no check of
    // their own.
    if (_Bytes.size() < 44 || _Bytes.compare(0, 4, "RIFF") != 0 || _Bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        _Bytes.compare(36, 4, "data") != 0)
        return false;
    // Little-endian: the bytes 0x22 0x56 give 0x5622, which is 22050. The cast to uint8_t keeps a
    // byte above 127 from being sign-extended over the other half.
    auto u16 = [&](size_t _At)
    { return static_cast<int>(static_cast<uint8_t>(_Bytes[_At]) | static_cast<uint8_t>(_Bytes[_At + 1]) << 8); };
    _Wav.channels = u16(22);
    _Wav.rate = u16(24) | u16(26) << 16;
    _Wav.bits = u16(34);
    const size_t bytes = static_cast<size_t>(u16(40) | u16(42) << 16);
    // The length in the header must match the bytes that follow it exactly, so a cut-off recording
    // is refused. The match also keeps the sample loop inside the string.
    if (bytes != _Bytes.size() - 44)
        return false;
    _Wav.samples.resize(bytes / 2);
    for (size_t i = 0; i < _Wav.samples.size(); ++i)
        _Wav.samples[i] = static_cast<int16_t>(u16(44 + 2 * i));
    return true;
}
} // namespace

TEST(SoundRunTest, ARecordedRunIsAWavOfItsGameTimeWithItsShotsAndMuteMakesItSilent)
{
    for (const bool mute : {false, true})
    {
        SCOPED_TRACE(mute ? "muted" : "with sound");
        e2e::TempDir dir;
        std::vector<std::string> args = {"--headless", "--autoplay", "--fixed-dt", "--seed",  "1",
                                         "--frames",   "300",        "--size",     "270x480", "--record-audio",
                                         "run.wav",    "--report",   "r.json"};
        if (mute)
            args.push_back("--mute");
        const e2e::GameResult result = e2e::RunGame(args, dir.Path());
        ASSERT_TRUE(result.exited && result.status == 0) << result.err;
        EXPECT_TRUE(result.ErrLinesStartingWith("warning: ").empty()) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "run.wav.raw"));
        Wav wav;
        ASSERT_TRUE(ReadWav(e2e::ReadFile(dir.Path() / "run.wav"), wav));
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 22050);
        EXPECT_EQ(wav.bits, 16);
        // 299 frames of 1/60 s (the first lasts no time), to within one device buffer.
        EXPECT_NEAR(static_cast<double>(wav.samples.size()), 299.0 / 60.0 * 22050.0, 512.0);

        const nlohmann::json report = nlohmann::json::parse(e2e::ReadFile(dir.Path() / "r.json"));
        // A run without shots would make the loudness checks below meaningless, in the muted case
        // above all.
        ASSERT_GT(report["shots"]["player"].get<int>(), 0);
        // Held as an int, because the magnitude of the lowest sample, 32768, does not fit an
        // int16_t.
        int peak = 0;
        for (int16_t s : wav.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        if (mute)
            EXPECT_EQ(peak, 0);
        else
        {
            // The lower bound asks for clearly audible sound, the upper one for no sample at
            // either end of the 16-bit range, where an overdriven mix would be cut off.
            EXPECT_GT(peak, 3000);
            EXPECT_LT(peak, 32767);
        }
    }
}

TEST(SoundRunTest, WithoutAnAudioDeviceTheGamePlaysOnAfterOneWarning)
{
    e2e::TempDir dir;
    const e2e::GameResult result = e2e::RunGame({"--headless", "--autoplay", "--fixed-dt", "--seed", "2", "--frames",
                                                 "200", "--size", "270x480", "--report", "r.json"},
                                                dir.Path(), {{"SDL_AUDIODRIVER", "no-such-driver"}});
    ASSERT_TRUE(result.exited && result.status == 0) << result.err;
    const std::vector<std::string> warnings = result.ErrLinesStartingWith("warning: ");
    // Counts warnings of any kind, so a device failure that is reported again later in the run
    // fails here too.
    ASSERT_EQ(warnings.size(), 1u) << result.err;
    EXPECT_EQ(warnings[0].rfind("warning: No audio device (", 0), 0u) << warnings[0];
    const nlohmann::json report = nlohmann::json::parse(e2e::ReadFile(dir.Path() / "r.json"));
    EXPECT_GT(report["shots"]["player"].get<int>(), 0);
}
