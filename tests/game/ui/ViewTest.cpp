/*
 * Checks the fading of a view and the three events it raises, with SuccessView as the subject. A
 * test loads a one-view scene, calls Show or Hide and steps frames of 1/60 s; with a duration of
 * 0.3 s a fade spans 18 frames, so the alphas on the way are multiples of 1/18. The events are
 * static, so the fixture subscribes its counters before the scene exists and unsubscribes them
 * afterwards.
 */
#include "TestScene.h"

#include "engine/ui/PanelGroup.h"
#include "game/ui/SuccessView.h"

#include <gtest/gtest.h>

using game::SuccessView;
using nlohmann::json;

namespace
{
// One view with its panel; the file shows the panel fully, which creation must undo.
json ViewScene(float _FadeIn = 0.3f)
{
    return {{"objects",
             {{{"name", "Success"},
               {"components",
                {{{"type", "PanelGroup"}, {"m_Alpha", 1.0}},
                 {{"type", "SuccessView"}, {"m_Group", "Success"}, {"m_FadeInDuration", _FadeIn}}}}}}}};
}

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Tokens[0] = SuccessView::OnShow.Subscribe([this] { ++m_Shows; });
        m_Tokens[1] = SuccessView::OnHide.Subscribe([this] { ++m_Hides; });
        m_Tokens[2] = SuccessView::OnTransitionFinished.Subscribe([this] { ++m_Finished; });
    }
    void TearDown() override
    {
        // The lambdas hold this fixture's address, so leaving them subscribed to static events
        // would let a later test call into a destroyed object.
        SuccessView::OnShow.Unsubscribe(m_Tokens[0]);
        SuccessView::OnHide.Unsubscribe(m_Tokens[1]);
        SuccessView::OnTransitionFinished.Unsubscribe(m_Tokens[2]);
    }

    // Loads the view and runs frame 0, which lasts no time, so each later frame adds 1/60 s.
    void Load(engine_test::TestScene& _Scene)
    {
        ASSERT_TRUE(_Scene.Loaded()) << _Scene.Error();
        _Scene.RunFrames(1);
        m_View = SuccessView::Instance();
        ASSERT_NE(m_View, nullptr);
        m_Group = m_View->m_Group.Get();
    }
    // Whether the panel takes input: both flags go together.
    bool TakesInput() const
    {
        EXPECT_EQ(m_Group->m_Interactable, m_Group->m_BlocksInput);
        return m_Group->m_Interactable;
    }

    // Both point into the scene that the test body owns, so they must not be used in TearDown,
    // when that scene is gone.
    SuccessView* m_View = nullptr;
    engine::PanelGroup* m_Group = nullptr;
    int m_Shows = 0, m_Hides = 0, m_Finished = 0;
    engine::EventToken m_Tokens[3] = {};
};
} // namespace

TEST_F(ViewTest, StartsHiddenAndFadesInLinearlyTakingInputOnlyAtTheEnd)
{
    engine_test::TestScene scene(ViewScene());
    Load(scene);
    EXPECT_FLOAT_EQ(m_Group->m_Alpha, 0.0f);
    EXPECT_FALSE(TakesInput());
    EXPECT_FALSE(m_View->IsVisible());

    m_View->Show();
    EXPECT_EQ(m_Shows, 1);
    // Nine of 18 frames give 0.5. After 17 the alpha is 17/18, about 0.94, and the panel still
    // refuses input; the 18th frame completes the fade.
    scene.RunFrames(9);
    EXPECT_NEAR(m_Group->m_Alpha, 0.5f, 1e-4f);
    EXPECT_FALSE(TakesInput());
    scene.RunFrames(8);
    EXPECT_LT(m_Group->m_Alpha, 1.0f);
    EXPECT_FALSE(TakesInput());
    EXPECT_EQ(m_Finished, 0);
    scene.RunFrames(1);
    EXPECT_FLOAT_EQ(m_Group->m_Alpha, 1.0f);
    EXPECT_TRUE(TakesInput());
    EXPECT_EQ(m_Finished, 1);
    // Further frames must not raise the finished event again.
    scene.RunFrames(10);
    EXPECT_EQ(m_Finished, 1);
}

TEST_F(ViewTest, ShowingAShownViewRestartsItsFadeFromZero)
{
    engine_test::TestScene scene(ViewScene());
    Load(scene);
    m_View->Show();
    scene.RunFrames(20);
    ASSERT_TRUE(TakesInput());

    m_View->Show();
    // Input stops at once, before any update.
    EXPECT_FALSE(TakesInput());
    scene.RunFrames(1);
    EXPECT_NEAR(m_Group->m_Alpha, 1.0f / 18.0f, 1e-4f);
    scene.RunFrames(17);
    EXPECT_TRUE(TakesInput());
    EXPECT_EQ(m_Shows, 2);
    EXPECT_EQ(m_Finished, 2);
}

TEST_F(ViewTest, HidingAHiddenViewOnlyRaisesOnHide)
{
    engine_test::TestScene scene(ViewScene());
    Load(scene);
    m_View->Hide();
    // The event follows the call to Hide, not an actual change: it is raised although nothing
    // fades.
    EXPECT_EQ(m_Hides, 1);
    EXPECT_FALSE(m_View->IsInTransition());
    scene.RunFrames(30);
    EXPECT_FLOAT_EQ(m_Group->m_Alpha, 0.0f);
    EXPECT_EQ(m_Finished, 0);
}

TEST_F(ViewTest, HidingDuringAFadeInFadesOutFromFullAndFinishesOnce)
{
    engine_test::TestScene scene(ViewScene());
    Load(scene);
    m_View->Show();
    scene.RunFrames(6);
    EXPECT_NEAR(m_Group->m_Alpha, 1.0f / 3.0f, 1e-4f);

    m_View->Hide();
    EXPECT_EQ(m_Hides, 1);
    scene.RunFrames(1);
    // Hiding does not continue from 1/3: the fade-out starts at 1, so after one frame the alpha is
    // 17/18.
    EXPECT_NEAR(m_Group->m_Alpha, 17.0f / 18.0f, 1e-4f);
    EXPECT_FALSE(TakesInput());
    scene.RunFrames(17);
    EXPECT_FLOAT_EQ(m_Group->m_Alpha, 0.0f);
    EXPECT_FALSE(TakesInput());
    // Only the fade-out ran to its end.
    EXPECT_EQ(m_Finished, 1);
    // Already fading out or hidden: no new fade.
    m_View->Hide();
    EXPECT_FALSE(m_View->IsInTransition());
    EXPECT_EQ(m_Hides, 2);
}

TEST_F(ViewTest, ZeroDurationFinishesAtTheNextUpdate)
{
    engine_test::TestScene scene(ViewScene(0.0f));
    Load(scene);
    m_View->Show();
    // Even with no duration Show leaves the panel at zero; the jump to full and the finished event
    // come with the next frame.
    EXPECT_FLOAT_EQ(m_Group->m_Alpha, 0.0f);
    EXPECT_EQ(m_Finished, 0);
    scene.RunFrames(1);
    EXPECT_FLOAT_EQ(m_Group->m_Alpha, 1.0f);
    EXPECT_TRUE(TakesInput());
    EXPECT_EQ(m_Finished, 1);
}
