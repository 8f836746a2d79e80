/*
 * Declares a recorder that is a log sink for as long as it lives and keeps lines in arrival order.
 */
#pragma once

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace engine
{
// Collects log lines while it lives; for tests.
class LogCapture
{
public:
    struct Line
    {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    // The sink captures this, and a copy would remove the original's sink when destroyed.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_Lines; }
    int Count(LogLevel _Level) const;
    bool Contains(const std::string& _Text) const;
    void Clear() { m_Lines.clear(); }

private:
    int m_SinkId;
    std::vector<Line> m_Lines;
};
} // namespace engine
