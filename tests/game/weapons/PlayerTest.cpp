/*
 * Drives the player's gun from injected pointer events to the bullets in the scene. A world point
 * is projected to a pixel by the scene's camera and injected as a press or move; the frames that
 * follow let Player find the aimed point on the floor and ask the weapon for a shot. Results are
 * read from the shot count, the bullet's fire time and the Bullet components found. Shots need the
 * GAME phase, so the tests announce it before they press.
 */
#include "WeaponTestKit.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/SaveManager.h"
#include "game/projectiles/Bullet.h"
#include "game/weapons/Player.h"

#include <glm/geometric.hpp>

using namespace weapon_test;
using game::GamePhase;

namespace
{
// The gun in a scene with a camera over a floor, the pointer driven through the real input.
class PlayerTest : public WeaponFixture
{
protected:
    // The base fixture comes first because the objects added here go into its scene. The floor's
    // centre at -0.1 and its height of 0.2 put the top face at y = 0, so a press on a point with y
    // = 0 aims at that very point.
    void SetUp() override
    {
        WeaponFixture::SetUp();
        engine::Input::Reset();
        Scene().CreateObject("SaveManager").AddComponent<game::SaveManager>();
        engine::GameObject& camera = Scene().CreateObject("Camera");
        camera.SetTag("MainCamera");
        camera.GetTransform().SetPosition({0, 10, -10});
        camera.GetTransform().LookAt({0, 0, 0});
        m_Camera = camera.AddComponent<engine::Camera>();
        engine::GameObject& floor = Scene().CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.1f, 0});
        floor.AddComponent<engine::BoxCollider>()->SetSize({20, 0.2f, 20});
        m_Player = Scene().CreateObject("Player").AddComponent<game::Player>();
        m_Player->m_CamProjOffset = {0, -1, 0};
        RunFrames(1);
    }
    void TearDown() override
    {
        // The pointer state belongs to engine::Input, not to the scene, so a finger still held
        // would carry over into the next test.
        engine::Input::Reset();
        WeaponFixture::TearDown();
    }

    // Uses the camera's pose at the time of the call, so the camera must be moved before a press
    // is computed.
    glm::vec2 PixelOf(const glm::vec3& _World) const { return glm::vec2(m_Camera->WorldToScreenPoint(_World)); }
    void Press(const glm::vec3& _World) const { engine::Input::InjectPointerDown(PixelOf(_World)); }
    void Move(const glm::vec3& _World) const { engine::Input::InjectPointerMove(PixelOf(_World)); }
    size_t Shots() const { return Scene().FindComponents<game::Bullet>().size(); }

    engine::Camera* m_Camera = nullptr;
    game::Player* m_Player = nullptr;
};
} // namespace

TEST_F(PlayerTest, AFingerOverTheSkyUsesNoWeaponTimeAndFiresTheMomentItReachesTheLevel)
{
    Announce(GamePhase::GAME);
    int raised = 0;
    m_Player->onPlayerEmitShoot.Subscribe([&] { ++raised; });
    // Seen from the camera at height 10, this point lies upward, so the ray through its pixel
    // never meets the floor.
    Press({0, 40, 200});
    RunFrames(60);
    EXPECT_EQ(m_Player->GetShotCount(), 0);
    const double fireTime = m_Bullet->m_FireTime;
    // Sixty frames last one second. Had a shot been granted on the way, the fire time would be at
    // most about a quarter of a second old.
    EXPECT_LT(fireTime, Now() - 0.5) << "the weapon was never asked";
    Move({1, 0, 2});
    RunFrames(1);
    EXPECT_EQ(m_Player->GetShotCount(), 1) << "at once: the interval had long passed";
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Shots(), 1u);
    // Held: fires again every time the interval has passed, once a frame at most.
    RunFrames(60);
    // The gap must exceed 0.25 s, which is 15 frames, so rounding decides between 15 and 16. Steps
    // of 16 add three shots to the first one, steps of 15 add four.
    EXPECT_GE(m_Player->GetShotCount(), 4);
    EXPECT_LE(m_Player->GetShotCount(), 5);
}

TEST_F(PlayerTest, OnlyPlayFiresAndOnlyASuccessRaisesTheStoredLevel)
{
    struct Case
    {
        GamePhase phase;
        bool fires;
        int levelStep;
    };
    for (const Case& c : {Case{GamePhase::MAIN_MENU, false, 0}, Case{GamePhase::GAME, true, 0},
                          Case{GamePhase::SUCCESS, false, 1}, Case{GamePhase::FAILURE, false, 0}})
    {
        SCOPED_TRACE(game::GamePhaseName(c.phase));
        Announce(GamePhase::GAME);
        // Read after GAME and before the case's phase, because the announcement itself raises the
        // level.
        const int level = game::SaveManager::Instance()->GetLevel();
        Announce(c.phase);
        const int before = m_Player->GetShotCount();
        Press({0, 0, 0});
        RunFrames(30);
        // Compared with the count before the press, as the count runs on through the cases. Thirty
        // frames are 0.5 s, enough for the 0.25 s interval to pass.
        EXPECT_EQ(m_Player->GetShotCount() > before, c.fires);
        EXPECT_EQ(game::SaveManager::Instance()->GetLevel(), level + c.levelStep);
        engine::Input::InjectPointerUp(PixelOf({0, 0, 0}));
        RunFrames(1);
    }
}

TEST_F(PlayerTest, ShotsStartAtTheCameraPlusTheOffsetInWorldAxesWhateverTheCameraFaces)
{
    Announce(GamePhase::GAME);
    for (const glm::vec3& cameraAt : {glm::vec3(0, 10, -10), glm::vec3(8, 3, 0)})
    {
        m_Camera->GetTransform().SetPosition(cameraAt);
        m_Camera->GetTransform().LookAt({0, 0, 0});
        const glm::vec3 aim{1, 0, 1};
        Press(aim);
        // Puts the last shot ten seconds back, so the very next frame may fire in both passes.
        m_Bullet->m_FireTime = Now() - 10.0;
        RunFrames(1);
        engine::Input::InjectPointerUp(PixelOf(aim));
        const std::vector<game::Bullet*> bullets = Scene().FindComponents<game::Bullet>();
        ASSERT_FALSE(bullets.empty());
        // The bullet of the first pass may still be flying in the second, so the last one found is
        // taken.
        game::Bullet& bullet = *bullets.back();
        const glm::vec3 spawn = cameraAt + glm::vec3(0, -1, 0);
        // One step of 40 / 60 toward the aimed point was flown inside Play.
        EXPECT_NEAR(glm::distance(bullet.m_Target, aim), 0.0f, 0.05f);
        // The direction comes from the bullet's own target, not from aim: the two may differ by up
        // to 0.05, too much for the 1e-3 tolerance below.
        const glm::vec3 expected = spawn + glm::normalize(bullet.m_Target - spawn) * (40.0f / 60.0f);
        EXPECT_NEAR(glm::distance(bullet.GetTransform().GetPosition(), expected), 0.0f, 1e-3f);
        EXPECT_EQ(bullet.GetColorType(), 0);
        EXPECT_EQ(bullet.m_Speed, 40.0f);
        EXPECT_EQ(bullet.GetGameObject().GetTag(), "Projectile");
        RunFrames(1);
    }
}
