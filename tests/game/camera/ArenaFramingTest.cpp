/*
 * Checks on three portrait screen sizes that the shipped arenas fit and fill the space between the
 * HUD's top panel and the weapon buttons. Both tests load the Game scene, measure the HUD in
 * screen pixels and derive the free area from it. The first then moves the camera and the enemy by
 * hand through one lap and compares their projected bounds with that area. The second switches on
 * the HUD elements that show only now and then and checks that they stay out of it. The screen
 * size is set before each load.
 */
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
#include <map>
#include <string>

namespace
{
// Kept clear between the arena and the screen's edges, the HUD and the buttons, in canvas units.
constexpr float c_Margin = 32.0f;
// The arena's widest moment of a lap spans this share of the free area in its tighter direction
// (the width, in portrait); its narrowest moment, when the camera faces a side of the square
// arena and not a corner, at least the second.
constexpr float c_WidestFill = 0.9f;
constexpr float c_NarrowestFill = 0.7f;
// The views are 10 degrees apart, so multiples of 90 degrees are met exactly and the diagonals at
// 45 to within 5 degrees.
constexpr int c_LapSteps = 36;

// An axis-aligned rectangle in screen pixels, with y growing upward, built by adding the points it
// must enclose.
struct ScreenRect
{
    // Starts inside out, so the first point sets both corners: adding (3, 5) to an empty rectangle
    // makes min and max (3, 5).
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};

    void Add(const glm::vec2& _Point)
    {
        min = glm::min(min, _Point);
        max = glm::max(max, _Point);
    }
    // The other rectangle must already hold a point, as the limits of an empty one would stretch
    // this one over the whole float range.
    void Add(const ScreenRect& _Other)
    {
        Add(_Other.min);
        Add(_Other.max);
    }
    glm::vec2 Size() const { return max - min; }
    // Edges may touch. A rectangle without points also passes, so a caller has to make sure that
    // something was added.
    bool Inside(const ScreenRect& _Outer) const
    {
        return min.x >= _Outer.min.x && min.y >= _Outer.min.y && max.x <= _Outer.max.x && max.y <= _Outer.max.y;
    }
    // Touching edges don't count: spans of 0 to 10 and 10 to 20 are clear of each other.
    bool Overlaps(const ScreenRect& _Other) const
    {
        return min.x < _Other.max.x && _Other.min.x < max.x && min.y < _Other.max.y && _Other.min.y < max.y;
    }
};

// Lets the failure messages below print a rectangle's corners.
std::ostream& operator<<(std::ostream& _Out, const ScreenRect& _Rect)
{
    return _Out << "[" << _Rect.min.x << ", " << _Rect.min.y << "] - [" << _Rect.max.x << ", " << _Rect.max.y << "]";
}

// Encloses the eight projected corners of the box, so the result may be somewhat larger than the
// visible outline of the mesh. Depth is dropped, which means the box has to lie in front of the
// camera.
ScreenRect Project(const engine::Camera& _Camera, const engine::Bounds& _Bounds)
{
    ScreenRect rect;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of the index choose the side in x, y and z: corner 5, binary 101, gives
        // (1, -1, 1).
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        rect.Add(glm::vec2(_Camera.WorldToScreenPoint(_Bounds.center + sign * _Bounds.extents)));
    }
    return rect;
}

// The shipped game scene with each shipped level, on the tall phone screens players hold upright.
class ArenaFramingTest : public game_test::ShippedGameFixture
{
protected:
    // The screen rectangles of the HUD's children, by name, and the canvas's pixels per unit.
    struct HudLayout
    {
        // Children that share a name share one entry, grown to cover them all.
        std::map<std::string, ScreenRect> rects;
        float scale = 1.0f;

        ScreenRect Get(const std::string& _Name) const
        {
            // Looks the name up without inserting it. A missing one records a failure and yields
            // an empty rectangle, since a function that returns a value can't use gtest's ASSERT
            // macros.
            const auto found = rects.find(_Name);
            EXPECT_NE(found, rects.end()) << _Name << " is not laid out";
            return found == rects.end() ? ScreenRect{} : found->second;
        }
    };
    // Lays the canvas out for the given size directly, without running a frame, so it reflects the
    // HUD's state at the moment of the call. Without a canvas it records a failure and returns an
    // empty layout.
    static HudLayout LayOutHud(const glm::vec2& _Screen)
    {
        HudLayout layout;
        engine::GameObject* hud = engine::SceneManager::GetActiveScene()->Find("HUD");
        const engine::Canvas* canvas = hud ? hud->GetComponent<engine::Canvas>() : nullptr;
        EXPECT_NE(canvas, nullptr);
        if (!canvas)
            return layout;
        std::vector<engine::UINode> nodes;
        engine::UILayout::BuildCanvas(*canvas, _Screen, nodes);
        // Only direct children of the HUD are kept; nodes deeper down don't widen their parent's
        // rectangle. Add sorts the two corners, so it doesn't matter if toScreen flips an axis.
        for (const engine::UINode& node : nodes)
            if (node.object && node.object->GetTransform().GetParent() == &hud->GetTransform())
                for (const glm::vec2& corner : {node.rect.min, node.rect.Max()})
                    layout.rects[node.object->GetName()].Add(glm::vec2(node.toScreen * glm::vec3(corner, 1.0f)));
        layout.scale = canvas->GetScaleFactor(_Screen);
        return layout;
    }

    // The screen area between the HUD's top panel and the weapon buttons, inside the margins.
    static ScreenRect FreeArea(const HudLayout& _Hud, const glm::vec2& _Screen)
    {
        // The margin is in canvas units and the rectangles in pixels: at a scale of 1.5, 32 units
        // become 48 pixels.
        const float margin = c_Margin * _Hud.scale;
        // The taller of the two buttons sets the lower limit over the whole width.
        const float buttonsTop = std::max(_Hud.Get("GrenadeButton").max.y, _Hud.Get("BombButton").max.y);
        ScreenRect free;
        free.Add({margin, buttonsTop + margin});
        free.Add({_Screen.x - margin, _Hud.Get("TopPanel").min.y - margin});
        return free;
    }
};
} // namespace

// Each level is measured at each size in a freshly loaded scene. Every view of the lap must reach
// the narrowest fill, but only one has to reach the widest, so both are checked after the lap.
TEST_F(ArenaFramingTest, EveryArenaFillsTheSpaceBetweenTheHudAndTheButtonsWithTheHelicopterInView)
{
    // The arena and the HUD keep their width on taller screens, so there the arena and the
    // helicopter above it span a smaller share of the free height.
    const struct
    {
        glm::ivec2 size;
        float sceneHeightFill;
    } screens[] = {{{1080, 1920}, 0.8f}, {{1080, 2340}, 0.65f}, {{1080, 2400}, 0.65f}};
    // The number of levels is known only once a scene is loaded, so the loop ends at the bottom.
    // Stored numbers count from 1: three levels give 1, 2 and 3.
    for (int stored = 1;; ++stored)
    {
        // Stored before the load, so that the level fetched below is the one under test.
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
            const HudLayout hud = LayOutHud(screenSize);
            // The top panel spans the width with its rounded ends on the screen.
            const ScreenRect panel = hud.Get("TopPanel");
            EXPECT_GT(panel.min.x, 0.0f);
            EXPECT_LT(panel.max.x, screenSize.x);
            const ScreenRect free = FreeArea(hud, screenSize);
            const glm::vec3 center = orbit->GetCenter()->GetTransform().GetPosition();
            // Read before the lap starts moving the enemy, so every step uses the height it had in
            // the loaded scene.
            const float enemyHeight = enemy->GetTransform().GetPosition().y;
            // The meshes that can be painted stand for the arena. They stay put during the lap, so
            // their bounds are taken once, unlike the helicopter's.
            std::vector<engine::Bounds> arena;
            for (Velvik::PaintTarget* target :
                 engine::SceneManager::GetActiveScene()->FindComponents<Velvik::PaintTarget>())
                if (const engine::MeshRenderer* renderer = target->GetComponent<engine::MeshRenderer>())
                    arena.push_back(renderer->GetBounds());
            // With no bounds the arena's rectangle would stay empty and pass the Inside check
            // without testing anything.
            ASSERT_FALSE(arena.empty());

            float widest = 0.0f;
            float narrowest = std::numeric_limits<float>::max();
            // Gathers the arena and the helicopter over the whole lap, for the height check after
            // it.
            ScreenRect scene;
            // The orbit's places over a lap: the camera on its circle at the game height, the
            // enemy opposite it at its own height, both facing the centre.
            for (int step = 0; step < c_LapSteps; ++step)
            {
                // Step 0 looks from +z; step 9 is 90 degrees, which puts the camera on +x and the
                // enemy on -x.
                const float angle = glm::radians(360.0f * static_cast<float>(step) / c_LapSteps);
                const glm::vec3 direction(std::sin(angle), 0.0f, std::cos(angle));
                camera->GetTransform().SetPosition(direction * orbit->GetDist() +
                                                   glm::vec3(0.0f, orbit->m_GameHeight, 0.0f));
                // Turned only after the move, because the direction to the centre depends on the
                // new position.
                camera->GetTransform().LookAt(center);
                enemy->GetTransform().SetPosition(-direction * orbit->GetDist() + glm::vec3(0.0f, enemyHeight, 0.0f));
                enemy->GetTransform().LookAt(center);

                ScreenRect arenaRect;
                for (const engine::Bounds& bounds : arena)
                    arenaRect.Add(Project(*camera, bounds));
                // Measured after the move and turn above, over the meshes of the enemy and its
                // children.
                ScreenRect enemyRect;
                for (const engine::MeshRenderer* part :
                     enemy->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>())
                    enemyRect.Add(Project(*camera, part->GetBounds()));
                EXPECT_TRUE(arenaRect.Inside(free))
                    << "arena " << arenaRect << " outside " << free << " at step " << step;
                EXPECT_TRUE(enemyRect.Inside(free))
                    << "helicopter " << enemyRect << " outside " << free << " at step " << step;
                // The larger share is the tighter direction: an arena of 900 x 600 in a free area
                // of 1000 x 1500 fills 0.9 and 0.4, and 0.9 counts.
                const glm::vec2 fill = arenaRect.Size() / free.Size();
                widest = std::max(widest, std::max(fill.x, fill.y));
                narrowest = std::min(narrowest, std::max(fill.x, fill.y));
                scene.Add(arenaRect);
                scene.Add(enemyRect);
            }
            EXPECT_GE(widest, c_WidestFill);
            EXPECT_GE(narrowest, c_NarrowestFill);
            // At 0.8, a free height of 1000 pixels needs a scene at least 800 high.
            EXPECT_GE(scene.Size().y / free.Size().y, sceneHeightFill);
            std::printf("%s %dx%d: fill widest %.3f narrowest %.3f, scene height %.3f\n",
                        level->GetGameObject().GetName().c_str(), screen.x, screen.y, widest, narrowest,
                        scene.Size().y / free.Size().y);
            // Stops at the first level and size that fail, after their figures are printed, so
            // later combinations don't add to the output.
            if (HasFailure())
                return;
        }
        if (stored >= static_cast<int>(game::GameManager::Instance()->m_Levels.size()))
            break;
    }
}

TEST_F(ArenaFramingTest, WhatTheHudShowsNowAndThenDuringPlayStaysOutOfTheArenasSpaceAndClearOfEachOther)
{
    // The arena and the helicopter keep to the free area (above), so what stays out of it hides
    // neither, shown together with everything else.
    const char* const c_Occasional[] = {"FireRate", "Overtime"};
    const char* const c_Always[] = {"TopPanel", "GrenadeButton", "BombButton"};
    for (const glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(1080, 2340), glm::ivec2(1080, 2400)})
    {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        engine::Screen::SetSize(screen.x, screen.y);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game")) << engine::SceneManager::GetError();
        RunFrames(1);
        for (const char* name : c_Occasional)
        {
            // Found by path even while hidden, then switched on, so that both are laid out
            // together.
            engine::GameObject* shown = engine::SceneManager::GetActiveScene()->Find(std::string("HUD/") + name);
            ASSERT_NE(shown, nullptr) << name;
            shown->SetActive(true);
        }
        // No frame runs between switching the elements on and measuring them, so game code can't
        // hide them again first.
        const HudLayout layout = LayOutHud(glm::vec2(screen));
        const ScreenRect free = FreeArea(layout, glm::vec2(screen));
        for (const char* name : c_Occasional)
        {
            const ScreenRect rect = layout.Get(name);
            EXPECT_FALSE(rect.Overlaps(free)) << name << " " << rect << " over the arena's space " << free;
            for (const char* other : c_Occasional)
            {
                // An element always overlaps itself, so it is left out of the comparison.
                if (other != name)
                {
                    EXPECT_FALSE(rect.Overlaps(layout.Get(other))) << name << " over " << other;
                }
            }
            for (const char* other : c_Always)
                EXPECT_FALSE(rect.Overlaps(layout.Get(other))) << name << " over " << other;
            // Unlike the free area, the whole screen has no margin: an element may touch its edge
            // but not cross it.
            const ScreenRect screenRect{{0.0f, 0.0f}, glm::vec2(screen)};
            EXPECT_TRUE(rect.Inside(screenRect)) << name << " " << rect;
        }
    }
}
