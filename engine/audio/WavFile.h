#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine
{
// 16-bit PCM WAV files, mono, as the disk driver's raw output and the sound tool need them.
class WavFile
{
public:
    static bool Write(const std::filesystem::path& _Path, const std::vector<int16_t>& _Samples, int _Rate,
                      std::string& _Error);
    // Floats in [-1, 1], rounded.
    static bool Write(const std::filesystem::path& _Path, const std::vector<float>& _Samples, int _Rate,
                      std::string& _Error);
    // Raw native-endian 16-bit samples, as SDL's disk driver writes them.
    static bool ReadRaw(const std::filesystem::path& _Path, std::vector<int16_t>& _Samples, std::string& _Error);
};
} // namespace engine
