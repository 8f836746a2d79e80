/*
 * Adds the wall time and thread CPU time between a Scope's construction and destruction to
 * per-name totals, draining the GPU at both ends while profiling is on.
 */
#include "engine/render/FrameProfiler.h"

#include "engine/render/GL.h"

#include <chrono>
#include <ctime>

namespace engine
{
namespace
{
double NowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

double FrameProfiler::ThreadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

FrameProfiler::Scope::Scope(const char* _Name) : m_Name(_Name)
{
    if (!s_Enabled)
        return;
    // Work queued before this part must finish before the clock starts, or the closing glFinish
    // would charge it here.
    glFinish();
    m_Start = NowMilliseconds();
    m_CpuStart = ThreadCpuMilliseconds();
}

FrameProfiler::Scope::~Scope()
{
    if (!s_Enabled)
        return;
    // Before the finish: waiting is not submitting.
    s_MainThreadTotals[m_Name] += ThreadCpuMilliseconds() - m_CpuStart;
    glFinish();
    s_Totals[m_Name] += NowMilliseconds() - m_Start;
}
} // namespace engine
