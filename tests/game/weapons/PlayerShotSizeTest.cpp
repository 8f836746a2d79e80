#include "ShippedGameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/loop/MainLoop.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"
#include "game/core/FSMManager.h"
#include "game/core/GameManager.h"
#include "game/projectiles/NearCameraScale.h"
#include "game/weapons/Player.h"
#include "game/weapons/ProjectileData.h"
#include "game/weapons/WeaponManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace
{
// No shot may look wider or taller than this share of the screen's height.
constexpr float c_MaxShotScreenShare = 0.04f;

struct ScreenBox
{
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};
    // Fired from beside the camera (not a fragment a grenade scattered in the arena).
    bool fromGun = false;

    void Add(const glm::vec2& _Point)
    {
        min = glm::min(min, _Point);
        max = glm::max(max, _Point);
    }
    bool Empty() const { return min.x > max.x; }
    float Extent() const { return Empty() ? 0.0f : std::max(max.x - min.x, max.y - min.y); }
    bool Overlaps(const ScreenBox& _Other) const
    {
        return !Empty() && min.x < _Other.max.x && _Other.min.x < max.x && min.y < _Other.max.y && _Other.min.y < max.y;
    }
};

// The shipped game scene in play, with the pointer held over the arena.
class PlayerShotSizeTest : public game_test::ShippedGameFixture
{
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        engine::Prefs::SetInt("Level", 1);
    }

    static std::vector<ScreenBox> Buttons(const glm::vec2& _Screen)
    {
        std::vector<ScreenBox> buttons;
        engine::GameObject* hud = engine::SceneManager::GetActiveScene()->Find("HUD");
        const engine::Canvas* canvas = hud ? hud->GetComponent<engine::Canvas>() : nullptr;
        if (!canvas)
            return buttons;
        std::vector<engine::UINode> nodes;
        engine::UILayout::BuildCanvas(*canvas, _Screen, nodes);
        for (const engine::UINode& node : nodes)
            if (node.object && (node.object->GetName() == "GrenadeButton" || node.object->GetName() == "BombButton"))
            {
                ScreenBox box;
                for (const glm::vec2& corner : {node.rect.min, node.rect.Max()})
                    box.Add(glm::vec2(node.toScreen * glm::vec3(corner, 1.0f)));
                buttons.push_back(box);
            }
        return buttons;
    }

    // The screen box of everything drawn of the shots in flight, one box a shot. The gun's
    // shots are the weapons' templates, which keep their names when cloned.
    static std::vector<ScreenBox> ShotBoxes(const engine::Camera& _Camera)
    {
        std::vector<ScreenBox> boxes;
        for (engine::GameObject* shot : engine::SceneManager::GetActiveScene()->FindAllWithTag("Projectile"))
        {
            ScreenBox box;
            box.fromGun = shot->GetName() == "Bullet" || shot->GetName() == "Grenade" || shot->GetName() == "Bomb";
            for (const engine::MeshRenderer* part : shot->GetComponentsInChildren<engine::MeshRenderer>())
            {
                const engine::Bounds bounds = part->GetBounds();
                if (bounds.extents == glm::vec3(0.0f))
                    continue;
                for (int corner = 0; corner < 8; ++corner)
                {
                    const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                         (corner & 4) ? 1.0f : -1.0f);
                    const glm::vec3 point = _Camera.WorldToScreenPoint(bounds.center + sign * bounds.extents);
                    // A corner behind the camera would be seen mirrored; count it as the whole screen.
                    box.Add(point.z > 0.0f ? glm::vec2(point) : glm::vec2(std::numeric_limits<float>::max()));
                }
            }
            boxes.push_back(box);
        }
        return boxes;
    }
};
} // namespace

TEST(NearCameraScaleTest, GrowsFromNothingToItsOwnScale)
{
    const struct
    {
        float distance, expected;
    } cases[] = {{0.0f, 0.0f}, {2.5f, 0.0f}, {5.25f, 0.5f}, {8.0f, 1.0f}, {40.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(game::NearCameraScale::ScaleAt(c.distance, 2.5f, 8.0f), c.expected) << c.distance;
    // Both distances equal: a hard edge.
    EXPECT_EQ(game::NearCameraScale::ScaleAt(2.9f, 3.0f, 3.0f), 0.0f);
    EXPECT_EQ(game::NearCameraScale::ScaleAt(3.0f, 3.0f, 3.0f), 1.0f);
}

TEST(NearCameraScaleTest, ScreenCapKeepsABallUnderItsShareOfTheView)
{
    // At depth 10 a 90 degree view is 20 units tall: a ball of radius 1 spans a tenth of it.
    EXPECT_NEAR(game::NearCameraScale::ScreenCap(1.0f, 10.0f, 90.0f, 0.1f), 1.0f, 1e-5f);
    EXPECT_NEAR(game::NearCameraScale::ScreenCap(1.0f, 10.0f, 90.0f, 0.05f), 0.5f, 1e-5f);
    EXPECT_NEAR(game::NearCameraScale::ScreenCap(1.0f, 2.0f, 90.0f, 0.1f), 0.2f, 1e-5f);
    // Behind the camera nothing is drawn.
    EXPECT_EQ(game::NearCameraScale::ScreenCap(1.0f, -1.0f, 90.0f, 0.1f), 0.0f);
}

TEST_F(PlayerShotSizeTest, NoShotCoversTheButtonsOrMoreThanASmallPartOfTheScreen)
{
    for (const glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(1080, 2400)})
    {
        SCOPED_TRACE(std::to_string(screen.y));
        engine::Screen::SetSize(screen.x, screen.y);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game")) << engine::SceneManager::GetError();
        // The menu, until the camera has settled at the level's height.
        for (int frame = 0; frame < 160; ++frame)
            engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
        game::FSMManager::Instance()->ChangePhase(game::GamePhase::GAME);
        const engine::Camera* camera = engine::Camera::GetMain();
        ASSERT_NE(camera, nullptr);
        const std::vector<ScreenBox> buttons = Buttons(glm::vec2(screen));
        ASSERT_EQ(buttons.size(), 2u);
        const float limit = c_MaxShotScreenShare * static_cast<float>(screen.y);

        // The lowest point over the arena in a column of the screen, from the buttons' top up.
        auto lowestAim = [&](float _Column) -> std::optional<glm::vec2>
        {
            for (float y = buttons[0].max.y; y < 0.8f * static_cast<float>(screen.y);
                 y += 0.01f * static_cast<float>(screen.y))
            {
                const glm::vec2 point(_Column * static_cast<float>(screen.x), y);
                if (engine::Physics::Raycast(camera->ScreenPointToRay(point)))
                    return point;
            }
            return std::nullopt;
        };
        float largest = 0.0f;
        auto hold = [&](const glm::vec2& _Point, int _Frames)
        {
            engine::Input::InjectPointerDown(_Point);
            for (int frame = 0; frame < _Frames; ++frame)
            {
                engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
                for (const ScreenBox& shot : ShotBoxes(*camera))
                {
                    largest = std::max(largest, shot.Extent());
                    EXPECT_LE(shot.Extent(), limit) << "a shot aimed at " << _Point.x << ", " << _Point.y;
                    for (const ScreenBox& button : buttons)
                        EXPECT_FALSE(shot.fromGun && shot.Overlaps(button))
                            << "a shot aimed at " << _Point.x << ", " << _Point.y;
                }
            }
            engine::Input::InjectPointerUp(_Point);
        };
        // Bullets aimed as low as the arena reaches, just over the buttons, on each side and in
        // the middle, then a grenade and a bomb, all followed to their ends, as the camera circles.
        game::WeaponManager* weapons = game::WeaponManager::Instance();
        for (int round = 0; round < 3; ++round)
            for (int weapon = 0; weapon < 3; ++weapon)
                if (const std::optional<glm::vec2> aim = lowestAim(0.25f + 0.25f * static_cast<float>(weapon)))
                {
                    if (round == 1 && weapon == 1)
                        weapons->SelectGrenade();
                    if (round == 2 && weapon == 1)
                        weapons->SelectBomb();
                    // Ready, whatever its cooldown.
                    weapons->GetSelectedWeapon()->m_FireTime = -100.0;
                    hold(*aim, 40);
                }
        // Shots were fired and seen.
        EXPECT_GE(game::GameManager::Instance()->GetPlayer()->GetShotCount(), 9);
        EXPECT_GT(largest, 0.0f);
        if (HasFailure())
            return;
    }
}
