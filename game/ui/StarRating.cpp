/*
 * Grades a win by its margin in points.
 */
#include "game/ui/StarRating.h"

namespace game
{
int StarRating::Stars(int _PlayerPercent, int _EnemyPercent)
{
    const int margin = _PlayerPercent - _EnemyPercent;
    // The higher threshold goes first: 28 gives three stars, 27 two, 17 one.
    if (margin >= c_ThreeStarMargin)
        return 3;
    if (margin >= c_TwoStarMargin)
        return 2;
    return 1;
}
} // namespace game
