#pragma once

#include <map>
#include <string>

namespace engine
{
// Wall time spent in named parts of the render step, for profiling a frame (bench/BenchFrame).
// Off by default, and then free. When on, each part is finished on the GPU before it starts and
// when it ends, so that llvmpipe's deferred drawing is counted in the part that asked for it; the
// waits make the frame slower as a whole, so compare parts with each other, not with frame times.
class FrameProfiler
{
public:
    static void SetEnabled(bool _Enabled) { s_Enabled = _Enabled; }
    static bool IsEnabled() { return s_Enabled; }

    // Milliseconds per part, summed since the last Reset.
    static const std::map<std::string, double>& GetTotals() { return s_Totals; }
    static void Reset() { s_Totals.clear(); }

    // Times the enclosing block as the part _Name.
    class Scope
    {
    public:
        explicit Scope(const char* _Name);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const char* m_Name;
        double m_Start = 0.0;
    };

private:
    static inline bool s_Enabled = false;
    static inline std::map<std::string, double> s_Totals;
};
} // namespace engine
