/*
 * Checks how the margin of a win becomes one to three stars, then how a result panel displays it.
 * The first test feeds whole percentages straight to the rating; the second builds a small scene
 * in JSON, calls Show three times on one panel and reads the labels back. The order of those calls
 * matters, because the last one must relight a star that the second one dimmed.
 */
#include "TestScene.h"

#include "engine/ui/Text.h"
#include "game/ui/ResultPanel.h"
#include "game/ui/StarRating.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(StarRatingTest, StarsFollowTheMarginOfTheWin)
{
    // The rows sit on both sides of each step: a margin of 17 (50 - 33) earns one star, 18 earns
    // two, 27 still two and 28 three. A negative margin (50 against 52) also gives one.
    struct Case
    {
        int player, enemy, stars;
    } cases[] = {
        {50, 50, 1}, {50, 52, 1}, {50, 33, 1}, {50, 32, 2}, {68, 50, 2}, {50, 23, 2}, {50, 22, 3}, {75, 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::StarRating::Stars(c.player, c.enemy), c.stars) << c.player << " against " << c.enemy;
}

namespace
{
json Label(const std::string& _Name, const char* _Color = "#FFC83D", const char* _Outline = "#9A5A00")
{
    return {{"name", _Name}, {"components", {{{"type", "Text"}, {"m_Color", _Color}, {"m_OutlineColor", _Outline}}}}};
}
} // namespace

TEST(ResultPanelTest, ShowsRoundedSharesAndLightsTheStarsEarnedAgainAtEveryShow)
{
    const json scene = {{"objects",
                         {{{"name", "End"},
                           {"components",
                            {{{"type", "ResultPanel"},
                              {"m_PlayerShare", "End/You"},
                              {"m_EnemyShare", "End/Enemy"},
                              {"m_Stars", {"End/S1", "End/S2", "End/S3"}},
                              {"m_StarOffColor", "#202020"},
                              {"m_StarOffOutline", "#101010"}}}},
                           {"children", {Label("You"), Label("Enemy"), Label("S1"), Label("S2"), Label("S3")}}}}}};
    engine_test::TestScene test(scene);
    ASSERT_TRUE(test.Loaded()) << test.Error();
    engine::GameObject* end = test.Get().Find("End");
    game::ResultPanel* panel = end->GetComponent<game::ResultPanel>();
    auto text = [&](const char* _Name)
    { return test.Get().Find(std::string("End/") + _Name)->GetComponent<engine::Text>(); };
    // Read before the first Show, so it is the color from the scene and not one the panel wrote.
    const glm::vec4 gold = text("S1")->GetColor();
    const glm::vec4 off{0x20 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f, 1.0f};

    EXPECT_EQ(panel->Show(0.5f, 0.2f), 3);
    EXPECT_EQ(text("You")->GetText(), "YOU 50%");
    EXPECT_EQ(text("Enemy")->GetText(), "ENEMY 20%");
    for (const char* star : {"S1", "S2", "S3"})
        EXPECT_EQ(text(star)->GetColor(), gold) << star;

    // 50 against 45 is a margin of 5, so only the first star stays lit.
    EXPECT_EQ(panel->Show(0.5f, 0.45f), 1);
    EXPECT_EQ(text("S1")->GetColor(), gold);
    EXPECT_EQ(text("S2")->GetColor(), off);
    EXPECT_EQ(text("S3")->GetColor(), off);
    EXPECT_EQ(text("S3")->m_OutlineColor, glm::vec4(0x10 / 255.0f, 0x10 / 255.0f, 0x10 / 255.0f, 1.0f));

    EXPECT_EQ(panel->Show(0.6f, 0.4f), 2);
    EXPECT_EQ(text("S2")->GetColor(), gold) << "a star dimmed once is lit again";
    EXPECT_EQ(text("S2")->m_OutlineColor, glm::vec4(0x9A / 255.0f, 0x5A / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(text("S3")->GetColor(), off);
}
