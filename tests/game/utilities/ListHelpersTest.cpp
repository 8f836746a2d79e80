/*
 * Checks the in-place list operations Swap, SwapRange, Shuffle and Shift, and how a ListContainer
 * turns into text and JSON. The operations take a pointer to the list, so a test reads the outcome
 * from the list itself and from a LogCapture opened before the call. Accepted calls must log
 * nothing, while refused ones go through ExpectRefused or, for a null list, a comparison of the
 * logged texts. The shuffle tests seed engine::Random, which Shuffle draws from as well, so their
 * results repeat from run to run.
 */
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "game/utilities/ExtensionMethodsList.h"
#include "game/utilities/ListContainer.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

using Quorvex::ExtensionMethodsList;
using Strings = std::vector<std::string>;

namespace
{
// The list is left as it was and exactly this one error is logged.
void ExpectRefused(const engine::LogCapture& _Log, const Strings& _List, const Strings& _Before,
                   const std::string& _Error)
{
    EXPECT_EQ(_List, _Before);
    // ASSERT leaves this helper when the count is wrong, so Lines()[0] below is never read from an
    // empty log. It does not end the calling test.
    ASSERT_EQ(_Log.Lines().size(), 1u);
    EXPECT_EQ(_Log.Lines()[0].level, engine::LogLevel::ERROR);
    EXPECT_EQ(_Log.Lines()[0].text, _Error);
}
} // namespace

TEST(ListHelpersTest, NullListIsReportedByEveryOperation)
{
    engine::LogCapture log;
    // The element type is spelled out because nullptr gives the template nothing to deduce it
    // from.
    ExtensionMethodsList::Swap<int>(nullptr, 0, 1);
    ExtensionMethodsList::SwapRange<int>(nullptr, 0, 1, 2, 3);
    ExtensionMethodsList::Shuffle<int>(nullptr);
    ExtensionMethodsList::Shift<int>(nullptr, 1);
    std::vector<std::string> texts;
    for (const auto& line : log.Lines())
        texts.push_back(line.text);
    // One capture spans the four calls, so the texts must also come in call order.
    EXPECT_EQ(texts, (Strings{"Can't swap indexes, the list is null", "Can't swap index range, the list is null",
                              "Can't shuffle, the list is null", "Can't shift, the list is null"}));
    EXPECT_EQ(log.Count(engine::LogLevel::ERROR), 4);
}

TEST(ListHelpersTest, ShiftRotatesByTheOffset)
{
    const struct
    {
        int offset;
        Strings expected;
    } cases[] = {
        {1, {"c", "a", "b"}},
        {2, {"b", "c", "a"}},
        {-1, {"b", "c", "a"}},
        {-2, {"c", "a", "b"}},
        {0, {"a", "b", "c"}},
    };
    for (const auto& c : cases)
    {
        engine::LogCapture log;
        Strings list{"a", "b", "c"};
        // A positive offset moves elements toward the end and wraps: with 1, "a" goes from index 0
        // to 1 and "c" from 2 to 0, giving c, a, b. On three elements -1 therefore equals 2.
        ExtensionMethodsList::Shift(&list, c.offset);
        EXPECT_EQ(list, c.expected) << "offset " << c.offset;
        EXPECT_TRUE(log.Lines().empty()) << "offset " << c.offset;
    }
}

TEST(ListHelpersTest, ShiftRefusesAnOffsetAsLargeAsTheList)
{
    const std::string error = "Can't shift, the list does not have enough elements";
    // An offset of 3 would be a full turn of three elements, yet it is refused instead of being
    // reduced. INT_MIN is here because its magnitude does not fit in an int, so a plain negation
    // would overflow.
    for (int offset : {3, -3, 4, INT_MIN})
    {
        engine::LogCapture log;
        Strings list{"a", "b", "c"};
        ExtensionMethodsList::Shift(&list, offset);
        SCOPED_TRACE(offset);
        ExpectRefused(log, list, {"a", "b", "c"}, error);
    }
    engine::LogCapture log;
    Strings empty;
    // Offset 0 is accepted for three elements but not for none, since the size must be greater
    // than the offset's magnitude and 0 is not greater than 0.
    ExtensionMethodsList::Shift(&empty, 0);
    ExpectRefused(log, empty, {}, error);
}

TEST(ListHelpersTest, SwapExchangesTwoElementsOrReportsTheLargerIndex)
{
    {
        engine::LogCapture log;
        Strings list{"a", "b", "c"};
        ExtensionMethodsList::Swap(&list, 2, 0);
        EXPECT_EQ(list, (Strings{"c", "b", "a"}));
        // Swapping an element with itself is valid and silent, not an error.
        ExtensionMethodsList::Swap(&list, 1, 1);
        EXPECT_EQ(list, (Strings{"c", "b", "a"}));
        EXPECT_TRUE(log.Lines().empty());
    }
    const Strings five{"a", "b", "c", "d", "e"};
    const struct
    {
        // The valid indexes of five elements are 0 to 4, so 5 is refused in either position and
        // the message reads 5 > 5.
        int first, second;
        std::string error;
    } refused[] = {
        {1, 7, "Can't swap indexes, the list is out of range : 7 > 5"},
        {5, 0, "Can't swap indexes, the list is out of range : 5 > 5"},
        {0, 5, "Can't swap indexes, the list is out of range : 5 > 5"},
        // Outside the contract, but must not touch memory outside the list.
        {-1, 2, "Can't swap indexes, negative index : -1"},
    };
    for (const auto& c : refused)
    {
        engine::LogCapture log;
        Strings list = five;
        ExtensionMethodsList::Swap(&list, c.first, c.second);
        // A failure inside ExpectRefused is reported at the helper's own lines; the trace tells
        // which case it came from.
        SCOPED_TRACE(c.error);
        ExpectRefused(log, list, five, c.error);
    }
}

TEST(ListHelpersTest, SwapRangeExchangesBlocksOfAnyLength)
{
    const Strings six{"a", "b", "c", "d", "e", "f"};
    const struct
    {
        // The second number of a block is one past its last element: 0, 2 is "a", "b" and 3, 5 is
        // "d", "e", while "c" at index 2 stays put.
        int baseFirst, baseSecond, destFirst, destSecond;
        Strings expected;
    } cases[] = {
        {0, 2, 3, 5, {"d", "e", "c", "a", "b", "f"}},
        {3, 5, 0, 2, {"d", "e", "c", "a", "b", "f"}}, // the same blocks named the other way round
        {0, 1, 2, 5, {"c", "d", "e", "b", "a", "f"}}, // the middle stays between them
        {1, 3, 3, 4, {"a", "d", "b", "c", "e", "f"}}, // adjacent blocks
        {1, 1, 3, 5, {"a", "d", "e", "b", "c", "f"}}, // an empty block takes the other's place
        {2, 2, 2, 2, six},
    };
    for (const auto& c : cases)
    {
        engine::LogCapture log;
        Strings list = six;
        ExtensionMethodsList::SwapRange(&list, c.baseFirst, c.baseSecond, c.destFirst, c.destSecond);
        EXPECT_EQ(list, c.expected) << c.baseFirst << " " << c.baseSecond << " " << c.destFirst << " " << c.destSecond;
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(ListHelpersTest, SwapRangeRefusesBadBlocksAndLeavesTheListAlone)
{
    const Strings six{"a", "b", "c", "d", "e", "f"};
    const struct
    {
        // The rows also fix which check wins. 0, 6, 1, 1 has an empty block inside the other one,
        // but the end of 6 is reported first, as an end must stay below the size. In 1, 4, 2, 2
        // the ends are in range, so the empty block inside the other counts as an overlap.
        int baseFirst, baseSecond, destFirst, destSecond;
        std::string error;
    } cases[] = {
        {0, 2, 3, 9, "Can't swap index range, the list is out of range : 9 > 6"},
        {0, 6, 1, 1, "Can't swap index range, the list is out of range : 6 > 6"},
        {2, 0, 3, 5, "Can't swap index range, a range ends before it starts"},
        {0, 2, 5, 4, "Can't swap index range, a range ends before it starts"},
        // Exchanging overlapping blocks would drop or duplicate elements.
        {0, 3, 2, 5, "Can't swap index range, the ranges overlap"},
        {1, 4, 2, 3, "Can't swap index range, the ranges overlap"},
        {1, 4, 2, 2, "Can't swap index range, the ranges overlap"},
        {-1, 2, 3, 4, "Can't swap index range, negative index : -1"},
    };
    for (const auto& c : cases)
    {
        engine::LogCapture log;
        Strings list = six;
        ExtensionMethodsList::SwapRange(&list, c.baseFirst, c.baseSecond, c.destFirst, c.destSecond);
        SCOPED_TRACE(c.error);
        ExpectRefused(log, list, six, c.error);
    }
}

TEST(ListHelpersTest, ShuffleSwapsEachPlaceWithAnyPlaceInOrder)
{
    // Replays the draws: element i, in ascending order, with a draw from the whole list.
    engine::Random::InitState(7);
    Strings expected{"a", "b", "c", "d", "e", "f", "g", "h"};
    // One number is drawn for every element, the last one included, even when it picks the
    // element's own place. An extra or skipped draw in Shuffle would shift the later ones and give
    // another order.
    for (int i = 0; i < static_cast<int>(expected.size()); ++i)
        std::swap(expected[i], expected[engine::Random::Range(0, static_cast<int>(expected.size()))]);

    // The same seed again, so that Shuffle receives the numbers the replay has just used.
    engine::Random::InitState(7);
    Strings list{"a", "b", "c", "d", "e", "f", "g", "h"};
    engine::LogCapture log;
    ExtensionMethodsList::Shuffle(&list);
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(log.Lines().empty());

    Strings empty;
    // An empty list is accepted silently here, whereas Shift reports it.
    ExtensionMethodsList::Shuffle(&empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ListHelpersTest, ShuffleHasTheSwapWithAnyBias)
{
    // Of the 27 equally likely draw sequences on three elements, abc, cab and cba come out of 4
    // each and the other orders of 5: this tells the swap-with-any shuffle from a uniform one.
    engine::Random::InitState(2024);
    std::map<std::string, int> counts;
    // A multiple of 27, so the integer division below is exact: 1000 runs for each draw sequence.
    const int runs = 27000;
    for (int run = 0; run < runs; ++run)
    {
        Strings list{"a", "b", "c"};
        ExtensionMethodsList::Shuffle(&list);
        ++counts[list[0] + list[1] + list[2]];
    }
    const std::map<std::string, int> sequences{{"abc", 4}, {"acb", 5}, {"bac", 5}, {"bca", 5}, {"cab", 4}, {"cba", 4}};
    // Checked before the loop because counts[order] would insert a missing order with a count of
    // 0.
    ASSERT_EQ(counts.size(), sequences.size());
    // Four ways give 4000 expected runs and five give 5000. A uniform shuffle would give about
    // 4500 for every order, outside the 300 allowed around either value.
    for (const auto& [order, ways] : sequences)
        EXPECT_NEAR(counts[order], runs / 27 * ways, 300) << order;
}

TEST(ListHelpersTest, ListContainerPrintsItsElements)
{
    const struct
    {
        // An absent list and an empty one print alike; only the JSON form tells them apart.
        std::optional<Strings> list;
        std::string text;
    } cases[] = {
        {std::nullopt, "[]"},
        {Strings{}, "[]"},
        {Strings{"a"}, "[a]"},
        {Strings{"a", "b", "c"}, "[a, b, c]"},
        {Strings{"", "x"}, "[, x]"},
    };
    for (const auto& c : cases)
    {
        Quorvex::ListContainer container;
        container.dataList = c.list;
        EXPECT_EQ(container.ToString(), c.text);
    }
}

TEST(ListHelpersTest, ListContainerKeepsAnAbsentListApartFromAnEmptyOneInJson)
{
    Quorvex::ListContainer absent;
    Quorvex::ListContainer empty;
    empty.dataList = Strings{};
    Quorvex::ListContainer full;
    full.dataList = Strings{"a", "b"};

    EXPECT_EQ(nlohmann::json(absent), nlohmann::json::parse(R"({"dataList": null})"));
    EXPECT_EQ(nlohmann::json(full), nlohmann::json::parse(R"({"dataList": ["a", "b"]})"));
    EXPECT_FALSE(nlohmann::json(absent).get<Quorvex::ListContainer>().dataList.has_value());
    // A missing key reads as an absent list, just as an explicit null does, and does not throw.
    EXPECT_FALSE(nlohmann::json::object().get<Quorvex::ListContainer>().dataList.has_value());
    // An empty optional never equals a value, so this passes only if the list came back present
    // with no elements.
    EXPECT_EQ(nlohmann::json(empty).get<Quorvex::ListContainer>().dataList, Strings{});
    EXPECT_EQ(nlohmann::json(full).get<Quorvex::ListContainer>().dataList, full.dataList);
}
