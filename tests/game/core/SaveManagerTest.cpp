/*
 * Checks how the player's level is read from and written to the preferences file. Each test works
 * in a temporary folder, writes a file there by hand, has Prefs read it again, and then goes
 * through a SaveManager. Results are judged both by what the manager returns and by what really
 * stands in the file. Prefs caches its content, so Reload must follow each change made to the file
 * behind its back.
 */
#include "engine/core/LogCapture.h"
#include "engine/core/Prefs.h"
#include "engine/core/UserData.h"
#include "game/core/SaveManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
class StoredProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time out of each other's
        // folder.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("pa-save-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        engine::UserData::SetFolder(m_Folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Folder);
        // The folder is set back before Reload, so that the next test does not start from this
        // one's values.
        engine::UserData::SetFolder({});
        engine::Prefs::Reload();
    }
    // Reads the file itself rather than asking Prefs, so a value that was raised in memory but not
    // written is noticed. A missing or broken file gives a discarded value.
    nlohmann::json Stored() const
    {
        std::ifstream in(m_Folder / "prefs.json");
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str(), nullptr, false);
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(StoredProgressTest, StoredLevelsReadAsTheirIntegerAndRaiseWithoutOverflow)
{
    // The rows cover the edges: 3.0 counts as an integer but 3.5 does not, numbers past the int
    // range are held at c_Max, and zero, negative, non-numeric or absent levels read as 1. At
    // c_Max a further LevelUp leaves the number as it is.
    constexpr int c_Max = game::SaveManager::c_MaxLevel;
    struct Case
    {
        const char* file;
        int level;  // GetLevel
        int raised; // stored after LevelUp
    };
    const Case cases[] = {
        {R"({"Level": 3})", 3, 4},
        {R"({"Level": 3.0})", 3, 4},
        {R"({"Level": 3, "Theme": "dark", "Sound": 0})", 3, 4},
        {R"({"Level": 2147483646})", c_Max, c_Max},
        {R"({"Level": 2147483647})", c_Max, c_Max},
        {R"({"Level": 2147483648})", c_Max, c_Max},
        {R"({"Level": 99999999999999999999999})", c_Max, c_Max},
        {R"({"Level": 0})", 1, 2},
        {R"({"Level": -2147483649})", 1, 2},
        {R"({"Level": 3.5})", 1, 2},
        {R"({"Level": "three"})", 1, 2},
        {R"({})", 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Reload reads it.
        std::ofstream(m_Folder / "prefs.json") << c.file;
        engine::LogCapture log;
        engine::Prefs::Reload();
        game::SaveManager save;
        EXPECT_EQ(save.GetLevel(), c.level);
        save.LevelUp();
        const nlohmann::json stored = Stored();
        EXPECT_EQ(stored["Level"], c.raised);
        // Keys of other versions go back as they were; nothing counted as corrupt.
        const nlohmann::json before = nlohmann::json::parse(c.file);
        for (const auto& [key, value] : before.items())
        {
            if (key != "Level")
            {
                EXPECT_EQ(stored[key], value) << key;
            }
        }
        EXPECT_FALSE(std::filesystem::exists(m_Folder / "prefs.json.corrupt"));
        EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 0);
    }
}

TEST_F(StoredProgressTest, AFailedSaveIsToldOnceOnScreenAndRetriedAtTheNextSave)
{
    // A plain file stands where a folder would be needed, so "file/data" cannot be created and
    // saving must fail.
    std::ofstream(m_Folder / "file") << "x";
    engine::UserData::SetFolder(m_Folder / "file" / "data");
    engine::Prefs::Reload();
    game::SaveManager save;
    engine::LogCapture log;
    save.LevelUp();
    EXPECT_TRUE(save.IsShowingSaveFailure());
    save.LevelUp();
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 1);

    engine::UserData::SetFolder(m_Folder);
    save.LevelUp();
    EXPECT_FALSE(engine::Prefs::LastSaveFailed());
    // No level was stored, so it began at 1. Three raises give 4, which shows that the two failed
    // saves lost nothing.
    EXPECT_EQ(Stored()["Level"], 4);
}
