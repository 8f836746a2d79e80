#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine
{
enum class LogLevel
{
    INFO,
    WARNING,
    ERROR
};

// Log lines at three levels. Lines go to stderr and to every added sink; tests add a LogCapture.
class Log
{
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view _Text);
    static void Warning(std::string_view _Text);
    static void Error(std::string_view _Text);
    static void Write(LogLevel _Level, std::string_view _Text);

    // Returns an id for RemoveSink.
    static int AddSink(Sink _Sink);
    static void RemoveSink(int _Id);

    // Keeps information lines off stderr (tests, benchmarks); sinks still get them.
    static void SetQuiet(bool _Quiet);

    static const char* LevelName(LogLevel _Level);
};
} // namespace engine
