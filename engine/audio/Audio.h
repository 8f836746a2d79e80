#pragma once

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine
{
// The sound device of the run, on SDL's audio through SDL_mixer, carrying the mix of AudioMixer.
// Opened once at start; without a device the game plays silently after one warning, and every
// call here is then a harmless no-op. Sounds are found by name in AudioClipLibrary.
//
// With SDL's "disk" driver the output is held to game time: the device takes samples only as
// frames pass, so a recording of a run lines up with its frames however fast they are made.
class Audio
{
public:
    // False, with one warning line, when no device can be opened.
    static bool Open();
    static void Close();
    static bool IsOpen() { return s_Open; }
    // The SDL driver in use ("pulseaudio", "disk", ...); empty while closed.
    static const std::string& GetDriver() { return s_Driver; }

    // A sound effect by name at a gain (1 = as made) and a pitch (1 = as made, 2 = an octave up).
    // False when nothing plays: closed, unknown name, effects off, muted, or the voice limit.
    static bool Play(const std::string& _Clip, float _Volume = 1.0f, float _Pitch = 1.0f);
    // The same, quieter the farther _Position is from the listener.
    static bool PlayAt(const std::string& _Clip, const glm::vec3& _Position, float _Volume = 1.0f, float _Pitch = 1.0f);
    // 1 within c_NearDistance of the listener, then falling as the inverse of the distance.
    static float GetDistanceGain(const glm::vec3& _Position);
    static void SetListenerPosition(const glm::vec3& _Position) { s_Listener = _Position; }
    static const glm::vec3& GetListenerPosition() { return s_Listener; }

    // Cross-fades to a looping track by name; an empty name fades the music out.
    static void PlayMusic(const std::string& _Track);
    static const std::string& GetMusic() { return s_MusicName; }

    // The player's settings, a run's --mute and the pause of the app; they hold across Open/Close.
    static void SetSoundOn(bool _On);
    static void SetMusicOn(bool _On);
    static void SetMuted(bool _Muted);
    static void SetPaused(bool _Paused);
    static bool IsSoundOn() { return s_SoundOn; }
    static bool IsMusicOn() { return s_MusicOn; }
    static bool IsMuted() { return s_Muted; }
    static bool IsPaused() { return s_Paused; }

    static size_t GetVoiceCount();
    static float GetLoudestVoice();
    // Samples the device has taken since Open; after Close, what it had taken by then.
    static uint64_t GetSamplesOut();
    // After Close of a disk device: reads what it wrote to _RawFile (SDL_DISKAUDIOFILE), from the
    // mark it wrote before the mix to the last sample the frames made room for, so sample n is
    // what played n / 22050 s of game time after Open. False when the mark or samples are missing.
    static bool ReadRecording(const std::string& _RawFile, std::vector<int16_t>& _Samples, std::string& _Error);

    // Random numbers of the sound alone (pitch, variants): sound settings must not change what
    // the game's own random numbers give.
    static float RandomRange(float _Min, float _Max);

    // End of a frame that lasted _UnscaledSeconds: lets a held device take that much more.
    static void EndFrame(float _UnscaledSeconds);

    static constexpr float c_NearDistance = 8.0f;

private:
    static void FillStream(void* _User, unsigned char* _Stream, int _Bytes);

    static inline bool s_Open = false;
    static inline bool s_Held = false;
    static inline uint64_t s_SamplesAtClose = 0;
    static inline std::string s_Driver;
    static inline std::string s_MusicName;
    static inline glm::vec3 s_Listener{0.0f};
    static inline bool s_SoundOn = true;
    static inline bool s_MusicOn = true;
    static inline bool s_Muted = false;
    static inline bool s_Paused = false;
};
} // namespace engine
