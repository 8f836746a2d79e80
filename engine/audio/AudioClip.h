#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine
{
// A sound held in memory: mono float samples in [-1, 1] at the mix rate. The peak that is still to
// come from any position is kept, so the mixer can weigh a voice by what it will still play.
class AudioClip
{
public:
    static constexpr int c_SampleRate = 22050;

    AudioClip(std::string _Name, std::vector<float> _Samples, bool _Loop = false);

    const std::string& GetName() const { return m_Name; }
    const std::vector<float>& GetSamples() const { return m_Samples; }
    size_t GetLength() const { return m_Samples.size(); }
    float GetSeconds() const { return static_cast<float>(m_Samples.size()) / static_cast<float>(c_SampleRate); }
    bool IsLooping() const { return m_Loop; }
    float GetPeak() const { return m_RemainingPeak.empty() ? 0.0f : m_RemainingPeak.front(); }
    // Largest magnitude from sample _Position to the end; 0 past the end.
    float GetRemainingPeak(double _Position) const;

private:
    static constexpr size_t c_PeakBlock = 256;

    std::string m_Name;
    std::vector<float> m_Samples;
    bool m_Loop = false;
    // Per block of c_PeakBlock samples: the peak of that block and every later one.
    std::vector<float> m_RemainingPeak;
};
} // namespace engine
