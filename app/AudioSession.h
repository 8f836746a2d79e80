#pragma once

#include <string>

namespace app
{
struct Options;

// The sound of one run: makes the game's sounds, picks SDL's audio driver for the mode (the disk
// driver when recording, the dummy one headless unless SDL_AUDIODRIVER says otherwise), opens the
// device and closes it again. Without a device the run goes on silently.
class AudioSession
{
public:
    explicit AudioSession(const Options& _Options);
    ~AudioSession();
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    // Closes the device; a recording is then written as a WAV file. False with _Error when that fails.
    bool Finish(std::string& _Error);

private:
    std::string m_Recording;
    bool m_Finished = false;
};
} // namespace app
