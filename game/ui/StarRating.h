#pragma once

namespace game
{
// How many stars a won level earns, from the margin of the win: the player's share minus the
// enemy's at the end, in whole points. A narrow win earns one star, a clear one two, a rout three.
class StarRating
{
public:
    static constexpr int c_TwoStarMargin = 18;
    static constexpr int c_ThreeStarMargin = 28;

    // One to three; a margin below zero (a win only by the end test's order) still earns one.
    static int Stars(int _PlayerPercent, int _EnemyPercent);
};
} // namespace game
