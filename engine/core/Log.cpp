/*
 * Sends every line through Write, which prints it to stderr and then calls the sinks in the order
 * they were added. The sink list, the id counter and the quiet flag are shared by the whole
 * process.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

namespace engine
{
namespace
{
struct SinkEntry
{
    int id;
    Log::Sink sink;
};

std::vector<SinkEntry>& Sinks()
{
    static std::vector<SinkEntry> s_Sinks;
    return s_Sinks;
}

int s_NextSinkId = 1;
bool s_Quiet = false;
} // namespace

void Log::Info(std::string_view _Text) { Write(LogLevel::INFO, _Text); }
void Log::Warning(std::string_view _Text) { Write(LogLevel::WARNING, _Text); }
void Log::Error(std::string_view _Text) { Write(LogLevel::ERROR, _Text); }

void Log::Write(LogLevel _Level, std::string_view _Text)
{
    // One copy serves both outputs: %s needs a terminator that a string_view may lack, and sinks
    // take a std::string.
    const std::string text(_Text);
    if (!s_Quiet || _Level != LogLevel::INFO)
        std::fprintf(stderr, "%s: %s\n", LevelName(_Level), text.c_str());
    // A sink may remove itself while it is called.
    const std::vector<SinkEntry> sinks = Sinks();
    // A sink added during this loop gets its first line with the next Write.
    for (const SinkEntry& entry : sinks)
        entry.sink(_Level, text);
}

int Log::AddSink(Sink _Sink)
{
    // Ids are not reused, so removing one twice cannot hit a later sink.
    const int id = s_NextSinkId++;
    Sinks().push_back({id, std::move(_Sink)});
    return id;
}

void Log::RemoveSink(int _Id)
{
    std::erase_if(Sinks(), [_Id](const SinkEntry& _E) { return _E.id == _Id; });
}

void Log::SetQuiet(bool _Quiet) { s_Quiet = _Quiet; }

const char* Log::LevelName(LogLevel _Level)
{
    switch (_Level)
    {
    case LogLevel::INFO: return "info";
    case LogLevel::WARNING: return "warning";
    case LogLevel::ERROR: return "error";
    }
    return "?";
}
} // namespace engine
