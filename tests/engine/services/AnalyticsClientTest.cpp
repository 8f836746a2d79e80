/*
 * Exercises the analytics clients and the service holder against a real temporary folder. The
 * fixture makes a fresh folder for each test and points UserData at it, and the file client then
 * appends one JSON line per event to analytics.jsonl there. Tests read that file back line by line
 * and compare parsed JSON. UserData and Services are shared by the whole process, so the fixture
 * sets the folder before a test and resets the services after it.
 */
#include "engine/core/LogCapture.h"
#include "engine/core/UserData.h"
#include "engine/services/FileAnalyticsClient.h"
#include "engine/services/LocalSocialClient.h"
#include "engine/services/RecordingAnalyticsClient.h"
#include "engine/services/Services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class AnalyticsClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/pa-analytics-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        engine::UserData::SetFolder(m_Folder);
    }
    void TearDown() override
    {
        // Services outlive a test. Without the reset, a client installed by one test would still
        // answer in the next.
        engine::Services::Reset();
        std::filesystem::remove_all(m_Folder);
    }

    // A last line without a newline is returned too, and a file that cannot be opened gives an
    // empty list.
    std::vector<std::string> ReadLines(const std::filesystem::path& _Path) const
    {
        std::ifstream in(_Path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path m_Folder;
};

// The JSON an event line should hold. Comparing it with the parsed line leaves key order and
// spacing out of the test.
nlohmann::json Event(const char* _Status, const char* _Name) { return {{"status", _Status}, {"name", _Name}}; }
} // namespace

TEST_F(AnalyticsClientTest, WritesOneLinePerEventAppendedAcrossRuns)
{
    {
        // Each block stands for one run of the game: the first client is destroyed before the
        // second opens the same file, so four lines at the end mean that the second run did not
        // truncate it.
        engine::FileAnalyticsClient firstRun;
        firstRun.Initialize();
        firstRun.AddProgressionEvent(engine::ProgressionStatus::START, "Level_1");
        firstRun.AddProgressionEvent(engine::ProgressionStatus::COMPLETE, "Level_1");
    }
    {
        engine::FileAnalyticsClient secondRun;
        secondRun.Initialize();
        secondRun.AddProgressionEvent(engine::ProgressionStatus::START, "Level_2");
        secondRun.AddProgressionEvent(engine::ProgressionStatus::FAIL, "Level_2");
    }
    const std::vector<std::string> lines = ReadLines(m_Folder / "analytics.jsonl");
    const std::vector<nlohmann::json> expected = {Event("START", "Level_1"), Event("COMPLETE", "Level_1"),
                                                  Event("START", "Level_2"), Event("FAIL", "Level_2")};
    // Must stop the test on a mismatch, since the loop indexes expected by the line number.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(lines[i]), expected[i]) << "line " << i;
}

TEST_F(AnalyticsClientTest, FollowsTheUserDataFolderChosenAfterConstruction)
{
    engine::FileAnalyticsClient client;
    // The client already exists when the folder changes, so a path fixed in its constructor would
    // miss the new place. The event is also written without Initialize having been called.
    const std::filesystem::path chosen = m_Folder / "chosen-later";
    engine::UserData::SetFolder(chosen);
    client.AddProgressionEvent(engine::ProgressionStatus::START, "Level_1");
    EXPECT_EQ(ReadLines(chosen / "analytics.jsonl").size(), 1u);
}

TEST_F(AnalyticsClientTest, ALineCutShortByACrashDoesNotSwallowTheNextEvent)
{
    const std::filesystem::path file = m_Folder / "analytics.jsonl";
    // One whole line, then one cut off without a newline. The temporary stream closes at the end
    // of this statement, so the text is on disk before the client appends.
    std::ofstream(file) << Event("START", "Level_3").dump() << "\n{\"status\":\"COMP";
    engine::FileAnalyticsClient client;
    client.AddProgressionEvent(engine::ProgressionStatus::FAIL, "Level_3");
    client.AddProgressionEvent(engine::ProgressionStatus::START, "Level_3");
    const std::vector<std::string> lines = ReadLines(file);
    // The whole line, the fragment and two new events. Had the first event been glued to the
    // fragment there would be three lines, and that event could not be parsed.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "{\"status\":\"COMP");
    EXPECT_EQ(nlohmann::json::parse(lines[2]), Event("FAIL", "Level_3"));
    EXPECT_EQ(nlohmann::json::parse(lines[3]), Event("START", "Level_3"));
}

TEST_F(AnalyticsClientTest, AnUnwritableFileIsReportedOnceAndNothingBreaks)
{
    // A folder where the file should be: every append fails.
    const std::filesystem::path file = m_Folder / "analytics.jsonl";
    std::filesystem::create_directories(file);
    // Has to exist before the events are sent, or the error would not be captured.
    engine::LogCapture log;
    engine::FileAnalyticsClient client(file);
    client.AddProgressionEvent(engine::ProgressionStatus::START, "Level_1");
    client.AddProgressionEvent(engine::ProgressionStatus::FAIL, "Level_1");
    // Two failed appends, one error. ASSERT also guards the back() below, which needs at least one
    // line.
    ASSERT_EQ(log.Count(engine::LogLevel::ERROR), 1);
    EXPECT_NE(log.Lines().back().text.find(file.string()), std::string::npos) << log.Lines().back().text;
}

TEST_F(AnalyticsClientTest, ServicesHoldTheChosenClientsAndFallBackToTheShippedOnes)
{
    // A dynamic_cast of a pointer gives null on a mismatch, so these lines check the concrete type
    // behind each interface.
    EXPECT_NE(dynamic_cast<engine::FileAnalyticsClient*>(&engine::Services::Analytics()), nullptr);
    EXPECT_NE(dynamic_cast<engine::LocalSocialClient*>(&engine::Services::Social()), nullptr);

    auto recording = std::make_unique<engine::RecordingAnalyticsClient>();
    // Ownership goes to Services on the next line. This plain pointer is kept to read the
    // recording and is not used after the Reset below.
    engine::RecordingAnalyticsClient* recorder = recording.get();
    engine::Services::SetAnalytics(std::move(recording));
    engine::Services::Analytics().Initialize();
    engine::Services::Analytics().AddProgressionEvent(engine::ProgressionStatus::COMPLETE, "Level_12");
    EXPECT_EQ(recorder->GetInitializeCount(), 1);
    EXPECT_EQ(recorder->GetEvents(), (std::vector<engine::RecordingAnalyticsClient::ProgressionEvent>{
                                         {engine::ProgressionStatus::COMPLETE, "Level_12"}}));
    // Nothing reached the shipped client's file.
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "analytics.jsonl"));

    engine::Services::Reset();
    EXPECT_NE(dynamic_cast<engine::FileAnalyticsClient*>(&engine::Services::Analytics()), nullptr);
}

TEST_F(AnalyticsClientTest, TheLocalSocialClientLogsOneInfoLine)
{
    engine::LogCapture log;
    engine::LocalSocialClient().Initialize();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::INFO);
}
