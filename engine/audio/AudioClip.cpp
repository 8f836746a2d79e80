/*
 * Cleans samples once on construction and precomputes, block by block, the loudest level still to
 * come, so a later query is a single table lookup.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine
{
AudioClip::AudioClip(std::string _Name, std::vector<float> _Samples, bool _Loop)
    : m_Name(std::move(_Name)), m_Samples(std::move(_Samples)), m_Loop(_Loop)
{
    for (float& s : m_Samples)
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Rounds up so a partial last block counts: 257 samples make 2 blocks, none make 0.
    const size_t blocks = (m_Samples.size() + c_PeakBlock - 1) / c_PeakBlock;
    m_RemainingPeak.assign(blocks, 0.0f);
    for (size_t i = 0; i < m_Samples.size(); ++i)
        m_RemainingPeak[i / c_PeakBlock] = std::max(m_RemainingPeak[i / c_PeakBlock], std::fabs(m_Samples[i]));
    // Runs backwards to carry later peaks forward: 0.2, 0.9, 0.5 becomes 0.9, 0.9, 0.5.
    for (size_t b = blocks; b-- > 1;)
        m_RemainingPeak[b - 1] = std::max(m_RemainingPeak[b - 1], m_RemainingPeak[b]);
}

float AudioClip::GetRemainingPeak(double _Position) const
{
    if (m_Loop)
        return GetPeak();
    if (_Position < 0.0)
        _Position = 0.0;
    const size_t block = static_cast<size_t>(_Position) / c_PeakBlock;
    return block < m_RemainingPeak.size() ? m_RemainingPeak[block] : 0.0f;
}
} // namespace engine
