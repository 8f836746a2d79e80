#include "GameSceneKit.h"

#include "engine/core/Transform.h"
#include "game/camera/MainCamera.h"
#include "game/core/FSMManager.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/enemy/Enemy.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

using game::GamePhase;
using game_test::GameSceneKit;

namespace
{
constexpr float c_Dist = 10.0f;
constexpr float c_GameHeight = 8.0f;
constexpr float c_EndHeight = 20.0f;
constexpr float c_EndDistance = 30.0f;
// Frames of a 20 s lap at the fixed 60 frames a second.
constexpr int c_LapFrames = 1200;
// Frames of the 2.5 s height change.
constexpr int c_RiseFrames = 150;

class MainCameraTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Kit.WriteLevel({.name = "Arena", .dist = c_Dist, .duration = 20.0f}); }

    // Loads the game scene with the stored level and runs _Frames frames (the first announces
    // the menu).
    void Load(engine_test::TestScene& _Scene, int _Frames = 1)
    {
        ASSERT_TRUE(_Scene.Loaded()) << _Scene.Error();
        _Scene.RunFrames(_Frames);
    }
    nlohmann::json Scene(float _CameraHeight = c_GameHeight) const
    {
        return m_Kit.Scene(
            {.levels = {"Arena"}, .cameraHeight = _CameraHeight, .camera = {{"m_GameHeight", c_GameHeight}}});
    }
    static glm::vec3 CameraPosition() { return game::MainCamera::Instance()->GetTransform().GetPosition(); }
    static glm::vec3 EnemyPosition() { return game::Enemy::Instance()->GetTransform().GetPosition(); }
    static void Announce(GamePhase _Phase) { game::FSMManager::Instance()->ChangePhase(_Phase); }

    GameSceneKit m_Kit;
};

void ExpectNear(const glm::vec3& _Actual, const glm::vec3& _Expected, float _Tolerance = 1e-2f)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, _Tolerance);
    EXPECT_NEAR(_Actual.y, _Expected.y, _Tolerance);
    EXPECT_NEAR(_Actual.z, _Expected.z, _Tolerance);
}
} // namespace

TEST_F(MainCameraTest, CirclesTheOriginOnceALapInTheDirectionOfTheLevelNumber)
{
    struct Case
    {
        int level;
        glm::vec3 quarter;
    } cases[] = {
        {1, {c_Dist, c_GameHeight, 0.0f}}, {3, {c_Dist, c_GameHeight, 0.0f}}, {2, {-c_Dist, c_GameHeight, 0.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        GameSceneKit::StoreLevel(c.level);
        engine_test::TestScene scene(Scene());
        // Frame 0 lasts no time.
        Load(scene, 1 + c_LapFrames / 4);
        ExpectNear(CameraPosition(), c.quarter);
        // Looking at the level's centre at the origin, from its own height.
        const glm::vec3 toCenter = glm::normalize(-CameraPosition());
        EXPECT_NEAR(glm::dot(game::MainCamera::Instance()->GetTransform().Forward(), toCenter), 1.0f, 1e-4f);
        scene.RunFrames(c_LapFrames / 4);
        ExpectNear(CameraPosition(), {0.0f, c_GameHeight, -c_Dist});
        scene.RunFrames(c_LapFrames / 2);
        ExpectNear(CameraPosition(), {0.0f, c_GameHeight, c_Dist});
    }
}

TEST_F(MainCameraTest, TheEnemyStaysOppositeTheCameraAlsoAfterTheDirectionFlips)
{
    GameSceneKit::StoreLevel(1);
    engine_test::TestScene scene(Scene());
    Load(scene);
    const auto expectOpposite = [](const char* _When)
    {
        SCOPED_TRACE(_When);
        const glm::vec3 camera = CameraPosition();
        const glm::vec3 enemy = EnemyPosition();
        EXPECT_NEAR(enemy.x, -camera.x, 1e-3f);
        EXPECT_NEAR(enemy.z, -camera.z, 1e-3f);
    };
    for (int step = 0; step < 8; ++step)
    {
        scene.RunFrames(97);
        expectOpposite("turning forward");
    }
    const glm::vec3 before = CameraPosition();
    GameSceneKit::StoreLevel(2);
    Announce(GamePhase::MAIN_MENU);
    scene.RunFrames(1);
    // The mirrored angle of the same lap fraction: x flips, z stays.
    EXPECT_NEAR(CameraPosition().x, -before.x, 0.1f);
    EXPECT_NEAR(CameraPosition().z, before.z, 0.1f);
    for (int step = 0; step < 8; ++step)
    {
        scene.RunFrames(131);
        expectOpposite("turning back");
    }
    // Each keeps its own height.
    EXPECT_FLOAT_EQ(EnemyPosition().y, 6.0f);
}

TEST_F(MainCameraTest, ALevelDecidedRaisesTheCameraAndWidensItsCircle)
{
    struct Case
    {
        GamePhase end;
        // The circle's radius one frame after the decision: a success widens it at once, a
        // failure by one step of the 2.5 s change.
        float radiusAtOnce;
    } cases[] = {{GamePhase::SUCCESS, c_EndDistance}, {GamePhase::FAILURE, c_Dist + (c_EndDistance - c_Dist) / 150.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(game::GamePhaseName(c.end));
        engine_test::TestScene scene(Scene());
        Load(scene, 10);
        Announce(GamePhase::GAME);
        scene.RunFrames(10);
        Announce(c.end);
        // The rise's first step ran inside the announcement.
        const game::MainCamera& camera = *game::MainCamera::Instance();
        scene.RunFrames(1);
        EXPECT_NEAR(glm::length(glm::vec2(CameraPosition().x, CameraPosition().z)), c.radiusAtOnce, 1e-3f);
        scene.RunFrames(c_RiseFrames / 2 - 2);
        EXPECT_NEAR(CameraPosition().y, (c_GameHeight + c_EndHeight) / 2.0f, 0.01f);
        scene.RunFrames(c_RiseFrames / 2 + 5);
        EXPECT_FLOAT_EQ(CameraPosition().y, c_EndHeight);
        EXPECT_FLOAT_EQ(camera.GetDist(), c_EndDistance);
        EXPECT_NEAR(glm::length(glm::vec2(CameraPosition().x, CameraPosition().z)), c_EndDistance, 1e-3f);
    }
}

TEST_F(MainCameraTest, AtTheEndHeightASuccessOnlyWidensTheCircle)
{
    engine_test::TestScene scene(Scene(c_EndHeight));
    // The menu sinks the camera from the end height; put it back up before play.
    Load(scene, 1);
    scene.RunFrames(c_RiseFrames + 1);
    EXPECT_FLOAT_EQ(CameraPosition().y, c_GameHeight);
    game::MainCamera::Instance()->GetTransform().SetPosition({0.0f, c_EndHeight, c_Dist});
    Announce(GamePhase::GAME);
    scene.RunFrames(1);
    Announce(GamePhase::SUCCESS);
    for (int frame = 0; frame < 20; ++frame)
    {
        scene.RunFrames(1);
        ASSERT_FLOAT_EQ(CameraPosition().y, c_EndHeight) << frame;
    }
    EXPECT_FLOAT_EQ(game::MainCamera::Instance()->GetDist(), c_EndDistance);
}

TEST_F(MainCameraTest, DuringPlayTheLevelIsReadEveryFrame)
{
    engine_test::TestScene scene(Scene());
    Load(scene);
    game::Level& level = *game::GameManager::Instance()->GetLevel();
    level.m_CameraDist = 14.0f;
    scene.RunFrames(5);
    EXPECT_FLOAT_EQ(game::MainCamera::Instance()->GetDist(), c_Dist) << "the menu does not read the level";
    Announce(GamePhase::GAME);
    scene.RunFrames(1);
    EXPECT_FLOAT_EQ(game::MainCamera::Instance()->GetDist(), 14.0f);
    EXPECT_NEAR(glm::length(glm::vec2(CameraPosition().x, CameraPosition().z)), 14.0f, 1e-3f);
}

TEST(MainCameraFramingTest, NarrowerScreensKeepTheReferenceWidthOfViewAndPixelShift)
{
    constexpr float c_Reference = 9.0f / 16.0f;
    constexpr float c_FieldOfView = 85.0f;
    const float referenceHalfWidth = std::tan(glm::radians(c_FieldOfView) * 0.5f) * c_Reference;
    for (const float aspect : {9.0f / 16.0f, 9.0f / 19.5f, 9.0f / 20.0f, 3.0f / 4.0f})
    {
        SCOPED_TRACE(aspect);
        const float fitted = game::MainCamera::FitFieldOfView(c_FieldOfView, c_Reference, aspect);
        if (aspect < c_Reference)
            EXPECT_NEAR(std::tan(glm::radians(fitted) * 0.5f) * aspect, referenceHalfWidth, 1e-5f);
        else
            EXPECT_EQ(fitted, c_FieldOfView);
        // On a narrower screen 1080 wide the picture moves by the same pixels as on the reference
        // screen; on a wider one everything keeps its share of the height.
        const float shift = game::MainCamera::FitLensShift(0.05f, c_Reference, aspect);
        if (aspect < c_Reference)
            EXPECT_NEAR(shift * 1080.0f / aspect, 0.05f * 1080.0f / c_Reference, 1e-3f);
        else
            EXPECT_EQ(shift, 0.05f);
    }
}
