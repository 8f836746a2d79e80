#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine_test
{
// The sound device opened on SDL's disk driver for one test, writing to a temporary file; the
// output follows game time, so sample n is what played at n / 22050 s after opening.
class DiskAudio
{
public:
    DiskAudio();
    ~DiskAudio();
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;

    bool IsOpen() const { return m_Open; }
    // What the device writes to, until this dies.
    const std::filesystem::path& File() const { return m_File; }
    // Closes the device and returns every sample written, in [-1, 1].
    std::vector<float> Finish();

    // Largest magnitude and RMS of _Samples in [_From, _To) seconds.
    static float Peak(const std::vector<float>& _Samples, float _From, float _To);
    static float Rms(const std::vector<float>& _Samples, float _From, float _To);

private:
    std::filesystem::path m_File;
    bool m_Open = false;
};
} // namespace engine_test
