#include "engine/audio/Audio.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

namespace engine
{
namespace
{
// Small buffers keep a tap and its sound together: 512 samples are 23 ms.
constexpr int c_BufferSamples = 512;
constexpr float c_FarGain = 0.03f;
// A held device writes this before the first sample of the mix. The disk driver writes silence
// of its own before the mix is attached and after it is removed, for as long as its thread
// happens to run, so only a mark in the output itself tells where the mix starts.
constexpr size_t c_MarkSamples = 64;

int16_t MarkSample(size_t _Index)
{
    // Never zero, so the first non-zero sample of a recording is the mark's first.
    const int magnitude = 257 + 61 * static_cast<int>(_Index);
    return static_cast<int16_t>(_Index % 2 == 0 ? magnitude : -magnitude);
}

// Shared with the device's thread; every field under Lock().
struct DeviceState
{
    std::mutex mutex;
    std::condition_variable allowanceGrew;
    std::condition_variable bufferTaken;
    AudioMixer mixer;
    std::vector<float> scratch;
    // Held devices: samples game time has made room for, and samples taken.
    double allowed = 0.0;
    uint64_t taken = 0;
    // Samples of the start mark written so far.
    size_t marked = 0;
    bool closing = false;
};

DeviceState& State()
{
    static DeviceState s_State;
    return s_State;
}

std::minstd_rand& Random()
{
    static std::minstd_rand s_Random(0x5eed);
    return s_Random;
}
} // namespace

bool Audio::Open()
{
    if (s_Open)
        return true;
    // A recording to disk needs no real-time pace: the held device follows game time instead.
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if (chosen && std::string(chosen) == "disk")
        ::setenv("SDL_DISKAUDIODELAY", "0", 0);

    // The disk driver announces itself on stderr at critical level; the info line below says it.
    const SDL_LogPriority sdlPriority = SDL_LogGetPriority(SDL_LOG_CATEGORY_AUDIO);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!started)
    {
        SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, sdlPriority);
        Log::Warning(std::string("No audio device (") + SDL_GetError() + "): the game plays without sound");
        return false;
    }
    // No changes allowed: SDL converts to whatever the hardware takes, and the mix stays simple.
    const bool opened = Mix_OpenAudioDevice(AudioClip::c_SampleRate, AUDIO_S16SYS, 1, c_BufferSamples, nullptr, 0) == 0;
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, sdlPriority);
    if (!opened)
    {
        Log::Warning(std::string("No audio device (") + Mix_GetError() + "): the game plays without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(0);
    s_Driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    s_Held = s_Driver == "disk";
    {
        DeviceState& state = State();
        std::lock_guard lock(state.mutex);
        state.mixer = AudioMixer();
        state.mixer.SetEffectsEnabled(s_SoundOn);
        state.mixer.SetMusicEnabled(s_MusicOn);
        state.mixer.SetMuted(s_Muted);
        state.mixer.SetPaused(s_Paused);
        state.allowed = 0.0;
        state.taken = 0;
        state.marked = s_Held ? 0 : c_MarkSamples;
        state.closing = false;
    }
    s_SamplesAtClose = 0;
    s_MusicName.clear();
    Mix_HookMusic(&Audio::FillStream, nullptr);
    s_Open = true;
    const SDL_version* mixer = Mix_Linked_Version();
    Log::Info("Audio: SDL driver \"" + s_Driver + "\", " + std::to_string(AudioClip::c_SampleRate) +
              " Hz mono, SDL_mixer " + std::to_string(mixer->major) + "." + std::to_string(mixer->minor) + "." +
              std::to_string(mixer->patch) + (s_Held ? ", output held to game time" : ""));
    return true;
}

void Audio::Close()
{
    if (!s_Open)
        return;
    {
        // A held device first takes what the frames made room for, so a recording is complete;
        // then it may be waiting for game time that will not come.
        DeviceState& state = State();
        std::unique_lock lock(state.mutex);
        if (s_Held && !state.bufferTaken.wait_for(
                          lock, std::chrono::seconds(10),
                          [&] { return static_cast<double>(state.taken + c_BufferSamples) > state.allowed; }))
            Log::Warning("Audio: the device stopped taking samples; the recording ends " +
                         std::to_string((state.allowed - static_cast<double>(state.taken)) / AudioClip::c_SampleRate) +
                         " s early");
        state.closing = true;
        s_SamplesAtClose = state.taken;
    }
    State().allowanceGrew.notify_all();
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    {
        std::lock_guard lock(State().mutex);
        State().mixer = AudioMixer();
    }
    s_Open = false;
    s_Held = false;
    s_Driver.clear();
    s_MusicName.clear();
}

void Audio::FillStream(void* /*_User*/, unsigned char* _Stream, int _Bytes)
{
    DeviceState& state = State();
    Sint16* out = reinterpret_cast<Sint16*>(_Stream);
    size_t count = static_cast<size_t>(_Bytes) / sizeof(Sint16);
    std::unique_lock lock(state.mutex);
    // The mark takes no game time: the mix follows it in the same buffer.
    for (; state.marked < c_MarkSamples && count > 0; ++state.marked, --count)
        *out++ = MarkSample(state.marked);
    if (s_Held)
        state.allowanceGrew.wait(
            lock, [&] { return state.closing || state.allowed >= static_cast<double>(state.taken + count); });
    state.scratch.resize(count);
    if (state.closing)
        std::fill(state.scratch.begin(), state.scratch.end(), 0.0f);
    else
        state.mixer.Mix(state.scratch.data(), count);
    state.taken += count;
    lock.unlock();
    state.bufferTaken.notify_all();

    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<Sint16>(std::lround(std::clamp(state.scratch[i], -1.0f, 1.0f) * 32767.0f));
}

bool Audio::Play(const std::string& _Clip, float _Volume, float _Pitch)
{
    if (!s_Open)
        return false;
    AudioClipLibrary::ClipPtr clip = AudioClipLibrary::Pick(_Clip, RandomRange(0.0f, 1.0f));
    if (!clip)
        return false;
    DeviceState& state = State();
    std::lock_guard lock(state.mutex);
    // A held device may lag behind the frames: the sound starts at the sample of this moment
    // of game time, not at whatever the device takes next.
    const uint64_t start = s_Held ? static_cast<uint64_t>(state.allowed) : 0;
    return state.mixer.Play(clip, _Volume, _Pitch, start);
}

float Audio::GetDistanceGain(const glm::vec3& _Position)
{
    const float distance = glm::length(_Position - s_Listener);
    return distance <= c_NearDistance ? 1.0f : c_NearDistance / distance;
}

bool Audio::PlayAt(const std::string& _Clip, const glm::vec3& _Position, float _Volume, float _Pitch)
{
    const float gain = GetDistanceGain(_Position);
    // Too far to hear: not worth a voice.
    if (gain < c_FarGain)
        return false;
    return Play(_Clip, _Volume * gain, _Pitch);
}

void Audio::PlayMusic(const std::string& _Track)
{
    if (!s_Open || _Track == s_MusicName)
        return;
    AudioClipLibrary::ClipPtr clip = _Track.empty() ? nullptr : AudioClipLibrary::Pick(_Track, 0.0f);
    if (!_Track.empty() && !clip)
        return;
    s_MusicName = _Track;
    DeviceState& state = State();
    std::lock_guard lock(state.mutex);
    state.mixer.SetMusic(clip, 1.0f);
}

void Audio::SetSoundOn(bool _On)
{
    s_SoundOn = _On;
    std::lock_guard lock(State().mutex);
    State().mixer.SetEffectsEnabled(_On);
}

void Audio::SetMusicOn(bool _On)
{
    s_MusicOn = _On;
    std::lock_guard lock(State().mutex);
    State().mixer.SetMusicEnabled(_On);
}

void Audio::SetMuted(bool _Muted)
{
    s_Muted = _Muted;
    std::lock_guard lock(State().mutex);
    State().mixer.SetMuted(_Muted);
}

void Audio::SetPaused(bool _Paused)
{
    s_Paused = _Paused;
    std::lock_guard lock(State().mutex);
    State().mixer.SetPaused(_Paused);
}

size_t Audio::GetVoiceCount()
{
    std::lock_guard lock(State().mutex);
    return State().mixer.GetVoiceCount();
}

float Audio::GetLoudestVoice()
{
    std::lock_guard lock(State().mutex);
    return State().mixer.GetLoudestVoice();
}

uint64_t Audio::GetSamplesOut()
{
    if (!s_Open)
        return s_SamplesAtClose;
    std::lock_guard lock(State().mutex);
    return State().taken;
}

bool Audio::ReadRecording(const std::string& _RawFile, std::vector<int16_t>& _Samples, std::string& _Error)
{
    std::vector<int16_t> raw;
    if (!WavFile::ReadRaw(_RawFile, raw, _Error))
        return false;
    _Samples.clear();
    if (s_SamplesAtClose == 0)
        return true;
    // All before the mark is the device's own silence.
    const auto first = std::find_if(raw.begin(), raw.end(), [](int16_t _Sample) { return _Sample != 0; });
    const size_t at = static_cast<size_t>(first - raw.begin());
    bool marked = raw.size() - at >= c_MarkSamples;
    for (size_t i = 0; marked && i < c_MarkSamples; ++i)
        marked = raw[at + i] == MarkSample(i);
    if (!marked)
    {
        _Error = _RawFile + ": the start mark of the mix is missing, so the recording cannot be placed in time";
        return false;
    }
    const size_t begin = at + c_MarkSamples;
    if (raw.size() - begin < s_SamplesAtClose)
    {
        _Error = _RawFile + ": " + std::to_string(raw.size() - begin) + " samples of the mix were written, " +
                 std::to_string(s_SamplesAtClose) + " were played";
        return false;
    }
    _Samples.assign(raw.begin() + static_cast<std::ptrdiff_t>(begin),
                    raw.begin() + static_cast<std::ptrdiff_t>(begin + s_SamplesAtClose));
    return true;
}

float Audio::RandomRange(float _Min, float _Max)
{
    if (!(_Max > _Min))
        return _Min;
    return std::uniform_real_distribution<float>(_Min, _Max)(Random());
}

void Audio::EndFrame(float _UnscaledSeconds)
{
    if (!s_Held)
        return;
    {
        std::lock_guard lock(State().mutex);
        State().allowed += static_cast<double>(std::max(0.0f, _UnscaledSeconds)) * AudioClip::c_SampleRate;
    }
    State().allowanceGrew.notify_all();
}
} // namespace engine
