/*
 * Checks saving and loading JSON files and converting between JSON text and arrays, including what
 * happens with damaged input. Each test has a folder of its own; those that use files write them
 * through JsonHelper or WriteFile, then compare the loaded values or the raw text. Failures are
 * checked through a LogCapture opened before the call, since the helpers report bad input by an
 * empty or false result and a logged error rather than an exception.
 */
#include "engine/core/LogCapture.h"
#include "game/utilities/JsonHelper.h"
#include "game/utilities/ListContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using Quorvex::JsonHelper;

namespace test_records
{
struct TestScore
{
    std::string name;
    int points = 0;
    std::vector<float> marks;

    bool operator==(const TestScore&) const = default;
};
// Must stand in the namespace of TestScore, where argument-dependent lookup finds the conversions.
// A missing key takes the value of a default-constructed TestScore, but a value of the wrong type
// still throws inside the library.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TestScore, name, points, marks)
} // namespace test_records

using test_records::TestScore;

namespace
{
class JsonHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep tests that run at the same time in different folders.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("pa-json-" + std::to_string(::getpid()) + "-" + info->name());
        // Removes leftovers of an earlier run that had the same process id.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::string PathOf(const std::string& _Name) const { return (m_Folder / _Name).string(); }

    static std::string ReadFile(const std::string& _Path)
    {
        std::ifstream in(_Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& _Path, const std::string& _Text)
    {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before a test loads it.
        std::ofstream(_Path, std::ios::binary) << _Text;
    }

    // Exactly one error, and it names the file or text it is about.
    static void ExpectOneErrorAbout(const engine::LogCapture& _Log, const std::string& _Subject)
    {
        // Stops here unless there is one line, because the checks below index Lines()[0].
        ASSERT_EQ(_Log.Lines().size(), 1u);
        EXPECT_EQ(_Log.Lines()[0].level, engine::LogLevel::ERROR);
        EXPECT_NE(_Log.Lines()[0].text.find(_Subject), std::string::npos) << _Log.Lines()[0].text;
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(JsonHelperTest, SaveWritesPrettyJsonThatLoadReadsBack)
{
    const std::string path = PathOf("score.json");
    const TestScore score{"blue", 12, {0.5f, 1.0f}};
    engine::LogCapture log;
    ASSERT_TRUE(JsonHelper::Save(path, score));
    // The keys come out in alphabetical order, not in the order of the fields, because the library
    // keeps objects sorted by key. 0.5 and 1.0 are exact in binary, so the text has no extra
    // digits.
    EXPECT_EQ(ReadFile(path), "{\n"
                              "    \"marks\": [\n"
                              "        0.5,\n"
                              "        1.0\n"
                              "    ],\n"
                              "    \"name\": \"blue\",\n"
                              "    \"points\": 12\n"
                              "}");
    EXPECT_EQ(JsonHelper::Load<TestScore>(path), score);

    // Without append the file is replaced; a key missing from a file keeps the field's default.
    ASSERT_TRUE(JsonHelper::Save(path, nlohmann::json{{"name", "red"}}));
    EXPECT_EQ(JsonHelper::Load<TestScore>(path), (TestScore{"red", 0, {}}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(JsonHelperTest, AppendAddsTheTextAfterWhatTheFileHolds)
{
    const std::string path = PathOf("log.json");
    ASSERT_TRUE(JsonHelper::Save(path, 1, true)); // creates the file
    ASSERT_TRUE(JsonHelper::Save(path, 2, true));
    ASSERT_TRUE(JsonHelper::SaveArray(path, std::vector<int>{3}, true));
    // No separator is written: 1 and 2 become 12, which alone would read as one number. The array
    // behind it is what makes the file more than one document.
    EXPECT_EQ(ReadFile(path), "12" + JsonHelper::ToJsonArray(std::vector<int>{3}));

    // Two documents in one file are not one record: refused, not half-read.
    engine::LogCapture log;
    EXPECT_FALSE(JsonHelper::Load<int>(path).has_value());
    ExpectOneErrorAbout(log, path);
}

TEST_F(JsonHelperTest, MissingFileIsAbsentOrEmptyWithoutAnError)
{
    engine::LogCapture log;
    EXPECT_FALSE(JsonHelper::Load<TestScore>(PathOf("none.json")).has_value());
    EXPECT_TRUE(JsonHelper::LoadArray<TestScore>(PathOf("none.json")).empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(JsonHelperTest, UnreadableFileLogsAnErrorNamingItInsteadOfThrowing)
{
    // Whether the text is refused as one record and as a wrapped array of records.
    const struct
    {
        const char* label;
        std::string text;
        bool badRecord, badArray;
    } cases[] = {
        {"empty", "", true, true},
        {"cut short", "{\n    \"name\": \"blue\",\n", true, true},
        {"two documents", R"({"array": []}{"array": []})", true, true},
        {"not an object", "[1, 2]", true, true},
        {"wrong field type", R"({"name": "blue", "points": "many"})", true, true},
        {"no array key", R"({"items": [1]})", false, true},
        {"array of the wrong type", R"({"array": ["a"]})", false, true},
    };
    // As a record, {"items": [1]} is accepted because unknown keys are ignored and missing ones
    // take defaults, so the last two rows fail only as arrays. Each call gets its own LogCapture,
    // so that one error is counted at a time.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string path = PathOf("bad.json");
        WriteFile(path, c.text);
        if (c.badRecord)
        {
            engine::LogCapture log;
            EXPECT_FALSE(JsonHelper::Load<TestScore>(path).has_value());
            ExpectOneErrorAbout(log, path);
        }
        if (c.badArray)
        {
            engine::LogCapture log;
            EXPECT_TRUE(JsonHelper::LoadArray<TestScore>(path).empty());
            ExpectOneErrorAbout(log, path);
        }
    }

    // A folder of that name.
    engine::LogCapture log;
    EXPECT_FALSE(JsonHelper::Load<TestScore>(m_Folder.string()).has_value());
    EXPECT_TRUE(JsonHelper::LoadArray<TestScore>(m_Folder.string()).empty());
    // Unlike a missing file, a folder counts as an error, once for each of the two loads.
    ASSERT_EQ(log.Count(engine::LogLevel::ERROR), 2);
    EXPECT_NE(log.Lines()[0].text.find(m_Folder.string()), std::string::npos);
}

TEST_F(JsonHelperTest, ArraysTravelInsideAWrapperObject)
{
    EXPECT_EQ(JsonHelper::ToJsonArray(std::vector<int>{1, 2}), "{\n"
                                                                "    \"array\": [\n"
                                                                "        1,\n"
                                                                "        2\n"
                                                                "    ]\n"
                                                                "}");
    EXPECT_EQ(JsonHelper::ToJsonArray(std::vector<int>{}), "{\n    \"array\": []\n}");

    const std::vector<TestScore> scores{{"blue", 3, {}}, {"red", 4, {0.25f}}};
    const std::string path = PathOf("scores.json");
    ASSERT_TRUE(JsonHelper::SaveArray(path, scores));
    EXPECT_EQ(ReadFile(path), JsonHelper::ToJsonArray(scores));
    EXPECT_EQ(JsonHelper::LoadArray<TestScore>(path), scores);
    EXPECT_EQ(JsonHelper::FromJsonArrayWithWrapper<TestScore>(JsonHelper::ToJsonArray(scores)), scores);

    ASSERT_TRUE(JsonHelper::SaveArray(path, std::vector<TestScore>{}));
    EXPECT_TRUE(JsonHelper::LoadArray<TestScore>(path).empty());
}

TEST_F(JsonHelperTest, FromJsonArrayReadsABareArray)
{
    engine::LogCapture log;
    EXPECT_EQ(JsonHelper::FromJsonArray<int>("[1, 2]"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(JsonHelper::FromJsonArray<int>("[]").empty());
    EXPECT_EQ(JsonHelper::FromJsonArray<TestScore>(R"([{"name": "blue", "points": 1}])"),
              (std::vector<TestScore>{{"blue", 1, {}}}));
    EXPECT_EQ(JsonHelper::FromJsonArrayWithWrapper<int>(R"({"array": [1, 2]})"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.Lines().empty());

    // Anything but one array is refused, including text that would add keys to a wrapper object.
    for (const char* text : {"", "[1,", "5", R"({"array": [1]})", R"([1], "array": [2])", R"(["a"])"})
    {
        SCOPED_TRACE(text);
        engine::LogCapture bad;
        // Wrapping the text as {"array": ...} would turn [1], "array": [2] into a valid object
        // with a repeated key, so the text has to be judged on its own to be refused.
        EXPECT_TRUE(JsonHelper::FromJsonArray<int>(text).empty());
        ExpectOneErrorAbout(bad, "JSON text");
    }
    for (const char* text : {"[1, 2]", "{}", R"({"array": null})", "{"})
    {
        SCOPED_TRACE(text);
        engine::LogCapture bad;
        // Even {} is refused, although it is valid JSON: the wrapper must hold a real array under
        // its key.
        EXPECT_TRUE(JsonHelper::FromJsonArrayWithWrapper<int>(text).empty());
        ExpectOneErrorAbout(bad, "JSON text");
    }
}

TEST_F(JsonHelperTest, FailedSaveReportsFalseAndKeepsTheOldFile)
{
    const std::string path = PathOf("keep.json");
    ASSERT_TRUE(JsonHelper::Save(path, std::string("old")));
    const std::string before = ReadFile(path);

    // A string that is not UTF-8 cannot be written as JSON text.
    {
        engine::LogCapture log;
        // The library throws on invalid UTF-8 while producing the text. That has to happen before
        // the file is opened for writing, or the old content would be lost.
        EXPECT_FALSE(JsonHelper::Save(path, std::string("bad \xff byte")));
        ExpectOneErrorAbout(log, path);
        EXPECT_EQ(ReadFile(path), before);
        // Called after the error count above, so anything it logs does not disturb that check.
        EXPECT_TRUE(JsonHelper::ToJsonArray(std::vector<std::string>{"\xff"}).empty());
    }
    // A folder where the file should go.
    for (bool append : {false, true})
    {
        engine::LogCapture log;
        // keep.json is a regular file, so no path below it can be opened, whether replacing or
        // appending.
        EXPECT_FALSE(JsonHelper::Save(path + "/inner.json", 1, append));
        ASSERT_EQ(log.Count(engine::LogLevel::ERROR), 1);
        EXPECT_EQ(ReadFile(path), before);
    }
}

TEST_F(JsonHelperTest, ListContainerRoundTripsThroughAFile)
{
    const std::string path = PathOf("list.json");
    Quorvex::ListContainer container;
    container.dataList = std::vector<std::string>{"a", "b", "c"};
    ASSERT_TRUE(JsonHelper::Save(path, container));
    // Two optionals are nested here: the outer one tells whether the file was read, dataList
    // whether a list was stored.
    const std::optional<Quorvex::ListContainer> loaded = JsonHelper::Load<Quorvex::ListContainer>(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->ToString(), "[a, b, c]");

    // An unset list must stay unset after the round trip rather than come back as an empty one.
    ASSERT_TRUE(JsonHelper::Save(path, Quorvex::ListContainer{}));
    const std::optional<Quorvex::ListContainer> absent = JsonHelper::Load<Quorvex::ListContainer>(path);
    ASSERT_TRUE(absent.has_value());
    EXPECT_FALSE(absent->dataList.has_value());
}
