/*
 * Writes mono 16-bit WAV files and reads headerless samples back. The float Write converts to 16
 * bits and hands over to the integer one, which builds the whole file in memory and writes it in
 * one go. Failures return false with a message in _Error, which is left alone on success.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine
{
namespace
{
// Lowest byte first, whatever the host's byte order, as RIFF requires.
void PutLE(std::string& _Out, uint32_t _Value, int _Bytes)
{
    for (int i = 0; i < _Bytes; ++i)
        _Out.push_back(static_cast<char>((_Value >> (8 * i)) & 0xFF));
}
} // namespace

bool WavFile::Write(const std::filesystem::path& _Path, const std::vector<int16_t>& _Samples, int _Rate,
                    std::string& _Error)
{
    const uint32_t dataBytes = static_cast<uint32_t>(_Samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header, then
    // the samples.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, static_cast<uint32_t>(_Rate), 4);
    PutLE(out, static_cast<uint32_t>(_Rate) * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    for (int16_t s : _Samples)
        PutLE(out, static_cast<uint16_t>(s), 2);
    std::ofstream file(_Path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream failed, so this one check covers opening too.
    if (!file)
    {
        _Error = "cannot write " + _Path.string();
        return false;
    }
    return true;
}

bool WavFile::Write(const std::filesystem::path& _Path, const std::vector<float>& _Samples, int _Rate,
                    std::string& _Error)
{
    std::vector<int16_t> pcm(_Samples.size());
    // Without the clamp a loud sample would not fit 16 bits; 1 becomes 32767 and -1 becomes
    // -32767.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(_Samples[i], -1.0f, 1.0f) * 32767.0f));
    return Write(_Path, pcm, _Rate, _Error);
}

bool WavFile::ReadRaw(const std::filesystem::path& _Path, std::vector<int16_t>& _Samples, std::string& _Error)
{
    std::ifstream file(_Path, std::ios::binary);
    if (!file)
    {
        _Error = "cannot read " + _Path.string();
        return false;
    }
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string data = bytes.str();
    // An odd last byte is dropped.
    _Samples.resize(data.size() / 2);
    std::copy_n(data.data(), _Samples.size() * 2, reinterpret_cast<char*>(_Samples.data()));
    return true;
}
} // namespace engine
