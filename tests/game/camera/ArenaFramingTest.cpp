#include "ShippedGameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/loop/MainLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/enemy/Enemy.h"
#include "game/painting/PaintTarget.h"

#include <gtest/gtest.h>

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Kept clear between the arena and the screen's edges, the HUD and the buttons, in canvas units.
constexpr float c_Margin = 32.0f;
// The arena's widest moment of a lap spans this share of the free area in its tighter direction
// (the width, in portrait); its narrowest moment, when the camera faces a side of the square
// arena and not a corner, at least the second.
constexpr float c_WidestFill = 0.9f;
constexpr float c_NarrowestFill = 0.7f;
constexpr int c_LapSteps = 36;

struct ScreenRect
{
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};

    void Add(const glm::vec2& _Point)
    {
        min = glm::min(min, _Point);
        max = glm::max(max, _Point);
    }
    void Add(const ScreenRect& _Other)
    {
        Add(_Other.min);
        Add(_Other.max);
    }
    glm::vec2 Size() const { return max - min; }
    bool Inside(const ScreenRect& _Outer) const
    {
        return min.x >= _Outer.min.x && min.y >= _Outer.min.y && max.x <= _Outer.max.x && max.y <= _Outer.max.y;
    }
};

std::ostream& operator<<(std::ostream& _Out, const ScreenRect& _Rect)
{
    return _Out << "[" << _Rect.min.x << ", " << _Rect.min.y << "] - [" << _Rect.max.x << ", " << _Rect.max.y << "]";
}

ScreenRect Project(const engine::Camera& _Camera, const engine::Bounds& _Bounds)
{
    ScreenRect rect;
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        rect.Add(glm::vec2(_Camera.WorldToScreenPoint(_Bounds.center + sign * _Bounds.extents)));
    }
    return rect;
}

// The shipped game scene with each shipped level, on the tall phone screens players hold upright.
class ArenaFramingTest : public game_test::ShippedGameFixture
{
protected:
    // The screen area between the HUD's top panel and the weapon buttons, inside the margins.
    static ScreenRect FreeArea(const glm::vec2& _Screen)
    {
        engine::Scene* scene = engine::SceneManager::GetActiveScene();
        engine::GameObject* hud = scene->Find("HUD");
        const engine::Canvas* canvas = hud ? hud->GetComponent<engine::Canvas>() : nullptr;
        EXPECT_NE(canvas, nullptr);
        ScreenRect free;
        if (!canvas)
            return free;
        std::vector<engine::UINode> nodes;
        engine::UILayout::BuildCanvas(*canvas, _Screen, nodes);
        auto screenRect = [&](const std::string& _Name)
        {
            ScreenRect rect;
            for (const engine::UINode& node : nodes)
                if (node.object && node.object->GetName() == _Name &&
                    node.object->GetTransform().GetParent() == &hud->GetTransform())
                    for (const glm::vec2& corner : {node.rect.min, node.rect.Max()})
                        rect.Add(glm::vec2(node.toScreen * glm::vec3(corner, 1.0f)));
            EXPECT_LT(rect.min.x, rect.max.x) << _Name << " is not laid out";
            return rect;
        };
        const float margin = c_Margin * canvas->GetScaleFactor(_Screen);
        const float buttonsTop = std::max(screenRect("GrenadeButton").max.y, screenRect("BombButton").max.y);
        free.Add({margin, buttonsTop + margin});
        free.Add({_Screen.x - margin, screenRect("TopPanel").min.y - margin});
        return free;
    }
};
} // namespace

TEST_F(ArenaFramingTest, EveryArenaFillsTheSpaceBetweenTheHudAndTheButtonsWithTheHelicopterInView)
{
    // The arena keeps its width on taller screens, so there the arena and the helicopter above it
    // span a smaller share of the free height.
    const struct
    {
        glm::ivec2 size;
        float sceneHeightFill;
    } screens[] = {{{1080, 1920}, 0.8f}, {{1080, 2340}, 0.7f}, {{1080, 2400}, 0.7f}};
    for (int stored = 1;; ++stored)
    {
        engine::Prefs::SetInt("Level", stored);
        for (const auto& [screen, sceneHeightFill] : screens)
        {
            engine::Screen::SetSize(screen.x, screen.y);
            ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game")) << engine::SceneManager::GetError();
            engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
            game::GameManager* manager = game::GameManager::Instance();
            ASSERT_NE(manager, nullptr);
            game::Level* level = manager->GetLevel();
            game::MainCamera* orbit = game::MainCamera::Instance();
            engine::Camera* camera = engine::Camera::GetMain();
            game::Enemy* enemy = game::Enemy::Instance();
            ASSERT_TRUE(level && orbit && camera && enemy && orbit->GetCenter());
            SCOPED_TRACE(level->GetGameObject().GetName() + " at " + std::to_string(screen.x) + "x" +
                         std::to_string(screen.y));

            const glm::vec2 screenSize(screen);
            const ScreenRect free = FreeArea(screenSize);
            const glm::vec3 center = orbit->GetCenter()->GetTransform().GetPosition();
            const float enemyHeight = enemy->GetTransform().GetPosition().y;
            std::vector<engine::Bounds> arena;
            for (Velvik::PaintTarget* target :
                 engine::SceneManager::GetActiveScene()->FindComponents<Velvik::PaintTarget>())
                if (const engine::MeshRenderer* renderer = target->GetComponent<engine::MeshRenderer>())
                    arena.push_back(renderer->GetBounds());
            ASSERT_FALSE(arena.empty());

            float widest = 0.0f;
            float narrowest = std::numeric_limits<float>::max();
            ScreenRect scene;
            // The orbit's places over a lap: the camera on its circle at the game height, the
            // enemy opposite it at its own height, both facing the centre.
            for (int step = 0; step < c_LapSteps; ++step)
            {
                const float angle = glm::radians(360.0f * static_cast<float>(step) / c_LapSteps);
                const glm::vec3 direction(std::sin(angle), 0.0f, std::cos(angle));
                camera->GetTransform().SetPosition(direction * orbit->GetDist() +
                                                   glm::vec3(0.0f, orbit->m_GameHeight, 0.0f));
                camera->GetTransform().LookAt(center);
                enemy->GetTransform().SetPosition(-direction * orbit->GetDist() + glm::vec3(0.0f, enemyHeight, 0.0f));
                enemy->GetTransform().LookAt(center);

                ScreenRect arenaRect;
                for (const engine::Bounds& bounds : arena)
                    arenaRect.Add(Project(*camera, bounds));
                ScreenRect enemyRect;
                for (const engine::MeshRenderer* part :
                     enemy->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>())
                    enemyRect.Add(Project(*camera, part->GetBounds()));
                EXPECT_TRUE(arenaRect.Inside(free))
                    << "arena " << arenaRect << " outside " << free << " at step " << step;
                EXPECT_TRUE(enemyRect.Inside(free))
                    << "helicopter " << enemyRect << " outside " << free << " at step " << step;
                const glm::vec2 fill = arenaRect.Size() / free.Size();
                widest = std::max(widest, std::max(fill.x, fill.y));
                narrowest = std::min(narrowest, std::max(fill.x, fill.y));
                scene.Add(arenaRect);
                scene.Add(enemyRect);
            }
            EXPECT_GE(widest, c_WidestFill);
            EXPECT_GE(narrowest, c_NarrowestFill);
            EXPECT_GE(scene.Size().y / free.Size().y, sceneHeightFill);
            std::printf("%s %dx%d: fill widest %.3f narrowest %.3f, scene height %.3f\n",
                        level->GetGameObject().GetName().c_str(), screen.x, screen.y, widest, narrowest,
                        scene.Size().y / free.Size().y);
            if (HasFailure())
                return;
        }
        if (stored >= static_cast<int>(game::GameManager::Instance()->m_Levels.size()))
            break;
    }
}
