#pragma once

#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace engine
{
class Button;
}

namespace game
{
class Bonus;
}

namespace app
{
// Plays the game as a person would, through the real pointer only (the input module's injection):
// presses play on the main menu, holds a finger over the arena and drags it from spot to spot,
// preferring spots not yet in the player's colour, shoots at bonuses it has noticed, presses the grenade and bomb buttons when they
// are ready, and presses continue on the end screens. Its own random generator leaves the game's
// draws untouched. Its skill sets how well it plays, from 0 (it starts each level and then does
// nothing) to 3 (the strongest).
class AutoplayBot
{
public:
    // Game seconds between the last end screen appearing and the end of the run.
    static constexpr double c_EndDelay = 2.0;
    static constexpr int c_MaxSkill = 3;

    // How a player of one skill plays: seconds are game seconds, chances 0 to 1.
    struct Skill
    {
        bool plays;
        // A drag from one spot to the next, then a rest on it. The gun fires all the while, so a
        // long rest stacks paint on paint: it is what wastes a player's shots most.
        double minDrag, maxDrag, minRest, maxRest;
        // Spots not yet blue are preferred; otherwise any spot on the arena will do.
        bool prefersUnpainted;
        // After a rest the finger is sometimes lifted for a pause.
        double pauseChance, minPause, maxPause;
        // A special that comes ready is pressed after the reaction time, unless it is overlooked;
        // an overlooked one is looked at again after the forget time.
        double reaction;
        double forgetChance, minForget, maxForget;
    };
    // _Skill is clamped to [0, c_MaxSkill].
    static const Skill& SkillOf(int _Skill);

    AutoplayBot(int _Levels, uint32_t _Seed, int _Skill = c_MaxSkill);

    // Called after each frame: reads what the frame left on screen and queues the pointer events
    // of the next frame.
    void AfterFrame();
    // The last level's end screen has been up for c_EndDelay.
    bool IsDone() const { return m_Done; }
    int GetLevelsFinished() const { return m_LevelsFinished; }

private:
    // A special weapon's button as the bot sees it.
    struct Special
    {
        bool noticed = false;
        bool willPress = false;
        double dueAt = 0.0;
    };
    // True when the special's button is to be pressed now.
    bool WantsSpecial(Special& _Special, bool _Clickable, double _Now);
    bool Chance(double _Chance);
    double Between(double _Min, double _Max);

    void Play();
    void OnEndScreen(bool _Visible, bool _Settled, engine::Button* _Continue);
    // Down now, up on the next frame, at the button's centre on screen. False when it is not on
    // screen.
    bool Tap(engine::Button* _Button);
    void Release();
    // A screen point whose ray meets a paintable object (preferring one not in the player's
    // colour), away from the HUD; none when no try found one.
    std::optional<glm::vec2> ChooseAim();
    // A bonus noticed a moment ago that a shot through its screen point would reach.
    game::Bonus* ChooseBonus(double _Now);
    // Where the bonus is on screen, when a shot there would be fired (something solid behind it).
    std::optional<glm::vec2> BonusPoint(const game::Bonus& _Bonus) const;

    int m_Levels;
    const Skill& m_Skill;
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
    double m_PauseUntil = 0.0;
    Special m_Grenade;
    Special m_Bomb;
    // The bonus being aimed at, followed as it drops, and when each bonus was first seen.
    engine::Ref<game::Bonus> m_AimBonus;
    std::vector<std::pair<engine::Ref<game::Bonus>, double>> m_SeenBonuses;
};
} // namespace app
