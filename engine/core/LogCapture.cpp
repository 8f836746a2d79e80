/*
 * Adds a sink that appends each log line to m_Lines, and removes it on destruction. The queries
 * scan the stored lines.
 */
#include "engine/core/LogCapture.h"

#include <algorithm>

namespace engine
{
LogCapture::LogCapture()
{
    m_SinkId = Log::AddSink([this](LogLevel _Level, const std::string& _Text) { m_Lines.push_back({_Level, _Text}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(m_SinkId); }

int LogCapture::Count(LogLevel _Level) const
{
    return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(), [_Level](const Line& _L) { return _L.level == _Level; }));
}

bool LogCapture::Contains(const std::string& _Text) const
{
    // The whole line must be equal; a part of it does not match.
    return std::any_of(m_Lines.begin(), m_Lines.end(), [&](const Line& _L) { return _L.text == _Text; });
}
} // namespace engine
