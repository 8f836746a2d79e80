/*
 * Appends progression events to a text file, one JSON object per line. Each event resolves the
 * path, opens the file, writes and closes it again, so no handle is held between events. Append
 * reports failure through its result, and only the first failure is logged.
 */
#include "engine/services/FileAnalyticsClient.h"

#include "engine/core/Log.h"
#include "engine/core/UserData.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

namespace engine
{
namespace
{
// True when the file exists, is not empty and its last byte is not a line end.
bool EndsWithoutNewline(const std::filesystem::path& _Path)
{
    // Opened at its end, so the position is the file's size; a missing or empty file needs no line
    // end.
    std::ifstream in(_Path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0)
        return false;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return last != '\n';
}
} // namespace

FileAnalyticsClient::FileAnalyticsClient(std::filesystem::path _File) : m_File(std::move(_File)) {}

std::filesystem::path FileAnalyticsClient::GetFilePath() const
{
    return m_File.empty() ? UserData::GetFolder() / c_FileName : m_File;
}

void FileAnalyticsClient::Initialize() { Log::Info("Analytics: progression events go to " + GetFilePath().string()); }

void FileAnalyticsClient::AddProgressionEvent(ProgressionStatus _Status, const std::string& _Progression)
{
    // JSON escapes line breaks inside the name, so an event always stays on one line.
    const nlohmann::json event = {{"status", ProgressionStatusName(_Status)}, {"name", _Progression}};
    const std::filesystem::path path = GetFilePath();
    if (!Append(path, event.dump() + "\n") && !m_ReportedFailure)
    {
        m_ReportedFailure = true;
        Log::Error("Analytics: cannot append to " + path.string() + "; progression events are lost");
    }
}

bool FileAnalyticsClient::Append(const std::filesystem::path& _Path, const std::string& _Line)
{
    // A failure to create the folder is not examined here; it shows when the file cannot be
    // opened.
    std::error_code ec;
    if (_Path.has_parent_path())
        std::filesystem::create_directories(_Path.parent_path(), ec);
    std::string text = _Line;
    if (m_CheckedFile != _Path)
    {
        if (EndsWithoutNewline(_Path))
            text.insert(text.begin(), '\n');
        m_CheckedFile = _Path;
    }
    std::ofstream out(_Path, std::ios::binary | std::ios::app);
    out << text;
    // Flushed before the test, so that an error in writing the buffer counts in the result.
    out.flush();
    return static_cast<bool>(out);
}
} // namespace engine
