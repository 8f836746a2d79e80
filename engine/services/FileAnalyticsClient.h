#pragma once

#include "engine/services/AnalyticsClient.h"

#include <filesystem>

namespace engine
{
// The shipped analytics client: appends one JSON line per progression event,
// {"status": "START", "name": "Level_1"}, to "analytics.jsonl" in the user data folder.
// The file grows across runs; nothing is sent anywhere.
class FileAnalyticsClient : public AnalyticsClient
{
public:
    static constexpr const char* c_FileName = "analytics.jsonl";

    // An empty path means c_FileName in the user data folder, resolved at each event so that the
    // folder chosen at launch is used.
    explicit FileAnalyticsClient(std::filesystem::path _File = {});

    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus _Status, const std::string& _Progression) override;

    std::filesystem::path GetFilePath() const;

private:
    bool Append(const std::filesystem::path& _Path, const std::string& _Line);

    std::filesystem::path m_File;
    // A line cut short by an earlier crash is ended before the first line this client adds to a
    // file, so it does not swallow that line.
    std::filesystem::path m_CheckedFile;
    // Runtime trouble is reported once; events are still tried afterwards.
    bool m_ReportedFailure = false;
};
} // namespace engine
