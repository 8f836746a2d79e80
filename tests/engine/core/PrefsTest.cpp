/*
 * Tests that preferences survive in their file, and what happens when that file is damaged, cannot
 * be written or was left half-written by another process. Each test works in its own temporary
 * folder. Setting a value saves it straight away, and a reload drops what is in memory, so a value
 * read after a reload must have come from disk.
 */
#include "TempFolder.h"

#include "engine/core/LogCapture.h"
#include "engine/core/Prefs.h"
#include "engine/core/UserData.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
class PrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { engine::UserData::SetFolder(m_Folder); }

    static std::string ReadFile(const std::filesystem::path& _Path)
    {
        std::ifstream in(_Path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    engine_test::TempFolder m_Temp{"pa-prefs"};
    // Taken from m_Temp, so it must stay declared after it: members are initialised in the order
    // of declaration.
    std::filesystem::path m_Folder = m_Temp.Path();
};
} // namespace

TEST_F(PrefsTest, ValuesSurviveAReloadAndMissingKeysGiveTheDefault)
{
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetInt("Level", 1), 1);
    EXPECT_FALSE(engine::Prefs::HasKey("Level"));
    engine::Prefs::SetInt("Level", 4);
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetInt("Level", 1), 4);
    engine::Prefs::DeleteKey("Level");
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetInt("Level", 1), 1);
    // Written through a temporary file: nothing is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
        EXPECT_EQ(entry.path().filename(), "prefs.json");
}

TEST_F(PrefsTest, AnUnreadableFileIsKeptAsideWithAWarningAndDefaultsAreUsed)
{
    // The first text is not JSON at all, the second is valid JSON but an array and not an object.
    // Both must be treated alike.
    for (const std::string garbage : {"{not json", "[1, 2]"})
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the reload.
        std::ofstream(m_Folder / "prefs.json") << garbage;
        engine::LogCapture log;
        engine::Prefs::Reload();
        EXPECT_EQ(engine::Prefs::GetInt("Level", 1), 1) << garbage;
        EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 1) << garbage;
        // In the second round this also shows that a newer damaged file replaces the one kept from
        // the first.
        EXPECT_EQ(ReadFile(m_Folder / "prefs.json.corrupt"), garbage);
        EXPECT_FALSE(std::filesystem::exists(m_Folder / "prefs.json"));

        // The next write starts a fresh file and leaves the kept one alone.
        engine::Prefs::SetInt("Level", 2);
        engine::Prefs::Reload();
        EXPECT_EQ(engine::Prefs::GetInt("Level", 1), 2);
        EXPECT_EQ(ReadFile(m_Folder / "prefs.json.corrupt"), garbage);
        std::filesystem::remove(m_Folder / "prefs.json");
    }
}

TEST_F(PrefsTest, AFailedSaveIsReportedAndTheNextChangeWritesEverything)
{
    // A folder that cannot be made: its parent is a file (holds for any user, root too).
    std::ofstream(m_Folder / "file") << "x";
    engine::UserData::SetFolder(m_Folder / "file" / "data");
    engine::Prefs::Reload();
    engine::Prefs::SetInt("Level", 5);
    EXPECT_TRUE(engine::Prefs::LastSaveFailed());
    // The value stays in use in memory although it could not be saved.
    EXPECT_EQ(engine::Prefs::GetInt("Level", 1), 5);

    engine::UserData::SetFolder(m_Folder);
    // Only Sound is changed here, yet the save must carry Level too, as the check after the reload
    // shows.
    engine::Prefs::SetInt("Sound", 0);
    EXPECT_FALSE(engine::Prefs::LastSaveFailed());
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetInt("Level", 1), 5);
}

TEST_F(PrefsTest, TemporaryFilesOfAKilledSaveAreRemovedAtStart)
{
    // The child exits at once and is waited for, which yields a process id that no longer belongs
    // to a running process. Without the wait it would linger as a zombie and its id would still
    // exist.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::filesystem::path stray = m_Folder / ("prefs.json.tmp" + std::to_string(child));
    const std::filesystem::path live = m_Folder / ("prefs.json.tmp" + std::to_string(::getpid()));
    // Cut off in the middle, as a killed save would leave it. The 9 must not show up as the level;
    // the 3 from the real file counts.
    std::ofstream(stray) << "{\"Level\": 9";
    std::ofstream(live) << "{}";
    std::ofstream(m_Folder / "prefs.json") << "{\"Level\": 3}";
    engine::Prefs::Reload();
    EXPECT_FALSE(std::filesystem::exists(stray));
    // A save of a process still running is not ours to remove.
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_EQ(engine::Prefs::GetInt("Level", 1), 3);
}
