#include "ShippedGameFixture.h"

#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/core/FSMManager.h"
#include "game/ui/ProgressionView.h"
#include "game/ui/TutoView.h"
#include "game/weapons/Player.h"
#include "game/weapons/WeaponManager.h"

#include <gtest/gtest.h>

using game::GamePhase;

namespace
{
// The shipped game scene with its tutorial overlay, at a stored level.
class TutoViewTest : public game_test::ShippedGameFixture
{
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        engine::Screen::SetSize(540, 960);
    }
    game::TutoView* Load(int _Level)
    {
        engine::Prefs::SetInt("Level", _Level);
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("Game")) << engine::SceneManager::GetError();
        RunFrames(2);
        engine::Scene* scene = engine::SceneManager::GetActiveScene();
        const std::vector<game::TutoView*> views =
            scene ? scene->FindComponents<game::TutoView>(true) : std::vector<game::TutoView*>{};
        EXPECT_EQ(views.size(), 1u);
        return views.empty() ? nullptr : views.front();
    }
    static void Announce(GamePhase _Phase) { game::FSMManager::Instance()->ChangePhase(_Phase); }
    // The grenade's gauge fills at the next frame, as if its whole interval had passed.
    static void MakeGrenadeReady()
    {
        game::WeaponManager* weapons = game::WeaponManager::Instance();
        weapons->m_GrenadeData->m_FireTime = engine::Time::GetTime() - weapons->m_GrenadeData->m_FireRate - 1.0;
    }
    static bool Shown(const engine::Ref<engine::GameObject>& _Object)
    {
        return _Object && _Object->IsActiveInHierarchy();
    }
};
} // namespace

TEST_F(TutoViewTest, TheFirstLevelShowsTheAimMarkUntilASecondAfterTheFirstShot)
{
    game::TutoView* tuto = Load(1);
    ASSERT_NE(tuto, nullptr);
    EXPECT_FALSE(Shown(tuto->m_AimTarget)) << "hidden in the menu";
    // A shot before play (the event alone) starts nothing.
    game::Player::Instance()->onPlayerEmitShoot.Raise();
    EXPECT_FALSE(tuto->m_disableAim);

    Announce(GamePhase::GAME);
    EXPECT_TRUE(Shown(tuto->m_AimTarget));
    EXPECT_FALSE(Shown(tuto->m_Hand));
    // A finger held over the arena fires the first shot.
    RunFrames(30);
    engine::Input::InjectPointerDown({270, 480});
    int frames = 0;
    while (!tuto->m_disableAim && frames < 120)
    {
        RunFrames(1);
        ++frames;
    }
    ASSERT_TRUE(tuto->m_disableAim) << "the player fired";
    engine::Input::InjectPointerUp({270, 480});
    // Sixty steps of 1/60 s stay just below one second: it goes on the 61st frame.
    RunFrames(60);
    EXPECT_TRUE(Shown(tuto->m_AimTarget));
    RunFrames(1);
    EXPECT_FALSE(Shown(tuto->m_AimTarget));
}

TEST_F(TutoViewTest, TheHandPointsAtAReadyButtonUntilAWeaponIsSelected)
{
    game::TutoView* tuto = Load(1);
    ASSERT_NE(tuto, nullptr);
    Announce(GamePhase::GAME);
    game::ProgressionView* hud = game::ProgressionView::Instance();
    // Selecting while the hand is hidden does nothing.
    hud->SelectBomb();
    EXPECT_FALSE(tuto->m_disableHand);

    MakeGrenadeReady();
    RunFrames(1);
    EXPECT_TRUE(Shown(tuto->m_Hand));
    EXPECT_TRUE(Shown(tuto->m_HandText));

    // A phase change hides it without removing it for good: the next readiness shows it again.
    Announce(GamePhase::MAIN_MENU);
    EXPECT_FALSE(Shown(tuto->m_Hand));
    Announce(GamePhase::GAME);
    // Play empties the gauge; it fills again.
    RunFrames(1);
    MakeGrenadeReady();
    RunFrames(1);
    ASSERT_TRUE(Shown(tuto->m_Hand));

    hud->SelectGrenade();
    EXPECT_TRUE(tuto->m_disableHand);
    RunFrames(61);
    EXPECT_FALSE(Shown(tuto->m_Hand));
    EXPECT_FALSE(Shown(tuto->m_HandText));
    // Gone for the rest of the scene.
    Announce(GamePhase::MAIN_MENU);
    Announce(GamePhase::GAME);
    RunFrames(1);
    MakeGrenadeReady();
    RunFrames(2);
    EXPECT_FALSE(Shown(tuto->m_Hand));
}

TEST_F(TutoViewTest, FromTheSecondLevelOnTheOverlayIsOff)
{
    for (int level : {2, 5})
    {
        SCOPED_TRACE(level);
        game::TutoView* tuto = Load(level);
        ASSERT_NE(tuto, nullptr);
        EXPECT_TRUE(tuto->m_TutorialOver);
        EXPECT_FALSE(tuto->GetGameObject().IsActiveSelf());
        Announce(GamePhase::GAME);
        MakeGrenadeReady();
        RunFrames(2);
        EXPECT_FALSE(Shown(tuto->m_AimTarget));
        EXPECT_FALSE(Shown(tuto->m_Hand));
    }
}
