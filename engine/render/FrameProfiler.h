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
    // Milliseconds of the main thread's own CPU time per part: what submitting the part's work
    // costs the thread that also runs the game (llvmpipe's vertex work and binning happen there).
    static const std::map<std::string, double>& GetMainThreadTotals() { return s_MainThreadTotals; }
    static void Reset()
    {
        s_Totals.clear();
        s_MainThreadTotals.clear();
    }
    // CPU time of the calling thread, in milliseconds.
    static double ThreadCpuMilliseconds();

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
        double m_CpuStart = 0.0;
    };

private:
    static inline bool s_Enabled = false;
    static inline std::map<std::string, double> s_Totals;
    static inline std::map<std::string, double> s_MainThreadTotals;
};
} // namespace engine
