#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <random>

namespace engine
{
class Button;
}

namespace app
{
// Plays the game as a person would, through the real pointer only (the input module's injection):
// presses play on the main menu, holds a finger over the arena and drags it from spot to spot,
// preferring spots not yet in the player's colour, presses the grenade and bomb buttons when they
// are ready, and presses continue on the end screens. Its own random generator leaves the game's
// draws untouched.
class AutoplayBot
{
public:
    // Game seconds between the last end screen appearing and the end of the run.
    static constexpr double c_EndDelay = 2.0;

    AutoplayBot(int _Levels, uint32_t _Seed);

    // Called after each frame: reads what the frame left on screen and queues the pointer events
    // of the next frame.
    void AfterFrame();
    // The last level's end screen has been up for c_EndDelay.
    bool IsDone() const { return m_Done; }
    int GetLevelsFinished() const { return m_LevelsFinished; }

private:
    void Play();
    void OnEndScreen(bool _Visible, bool _Settled, engine::Button* _Continue);
    // Down now, up on the next frame, at the button's centre on screen. False when it is not on
    // screen.
    bool Tap(engine::Button* _Button);
    void Release();
    // A screen point whose ray meets a paintable object (preferring one not in the player's
    // colour), away from the HUD; none when no try found one.
    std::optional<glm::vec2> ChooseAim();

    int m_Levels;
    std::mt19937 m_Random;
    bool m_Done = false;
    int m_LevelsFinished = 0;
    std::optional<double> m_EndSeenAt;

    bool m_Held = false;
    std::optional<glm::vec2> m_TapUpAt;
    glm::vec2 m_Pointer{0.0f};
    glm::vec2 m_AimFrom{0.0f};
    glm::vec2 m_AimTo{0.0f};
    double m_AimStart = 0.0;
    double m_AimDuration = 0.0;
    double m_NextTapTime = 0.0;
    double m_NextGrenadeTime = 0.0;
    double m_NextBombTime = 0.0;
};
} // namespace app
