/*
 * Steers SDL's audio through environment variables set before the device opens, and turns the raw
 * file of a recording into a WAV once the device is closed. Finish does this work a single time;
 * the destructor calls it too, so a run that ends early still closes the device, though its error
 * text is then dropped.
 */
#include "app/AudioSession.h"

#include "app/CommandLine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "game/audio/GameSounds.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace app
{
namespace
{
std::string RawPath(const std::string& _Wav)
{
    return _Wav + ".raw";
}
} // namespace

AudioSession::AudioSession(const Options& _Options) : m_Recording(_Options.recordAudio)
{
    if (!m_Recording.empty())
    {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", RawPath(m_Recording).c_str(), 1);
    }
    else if (_Options.headless)
    {
        // No sound card is needed to play headless, and none must be woken.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    game::GameSounds::MakeAll();
    engine::Audio::SetMuted(_Options.mute);
    engine::Audio::Open();
}

AudioSession::~AudioSession()
{
    std::string error;
    Finish(error);
}

bool AudioSession::Finish(std::string& _Error)
{
    if (m_Finished)
        return true;
    // Set before the work, so a later call returns true even when this one fails.
    m_Finished = true;
    // Asked before Close, while the device is still open; a recording counts only if the disk
    // driver is the one in use.
    const bool recorded = engine::Audio::IsOpen() && engine::Audio::GetDriver() == "disk";
    engine::Audio::Close();
    if (m_Recording.empty())
        return true;
    const std::string raw = RawPath(m_Recording);
    if (!recorded)
    {
        std::error_code ec;
        std::filesystem::remove(raw, ec);
        _Error = "no sound was recorded to " + m_Recording + ": the disk audio driver did not open";
        return false;
    }
    std::vector<int16_t> pcm;
    const bool ok = engine::Audio::ReadRecording(raw, pcm, _Error) &&
                    engine::WavFile::Write(m_Recording, pcm, engine::AudioClip::c_SampleRate, _Error);
    std::error_code ec;
    std::filesystem::remove(raw, ec);
    return ok;
}
} // namespace app
