#include "engine/render/FrameProfiler.h"

#include "engine/render/GL.h"

#include <chrono>

namespace engine
{
namespace
{
double NowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

FrameProfiler::Scope::Scope(const char* _Name) : m_Name(_Name)
{
    if (!s_Enabled)
        return;
    glFinish();
    m_Start = NowMilliseconds();
}

FrameProfiler::Scope::~Scope()
{
    if (!s_Enabled)
        return;
    glFinish();
    s_Totals[m_Name] += NowMilliseconds() - m_Start;
}
} // namespace engine
