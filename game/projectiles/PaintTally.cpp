/*
 * Keeps running sums of painted area in one static table indexed by shot kind and channel, which
 * lives for the whole run and is not reset here.
 */
#include "game/projectiles/PaintTally.h"

namespace game
{
void PaintTally::Add(Source _Source, int _Channel, double _Area)
{
    // COUNT is the table's size, not a row, so it is refused along with channels outside 0 to 3.
    if (_Source >= Source::COUNT || _Channel < 0 || _Channel >= c_Channels)
        return;
    s_Area[static_cast<size_t>(_Source)][static_cast<size_t>(_Channel)] += _Area;
}

double PaintTally::Get(Source _Source, int _Channel)
{
    if (_Source >= Source::COUNT || _Channel < 0 || _Channel >= c_Channels)
        return 0.0;
    return s_Area[static_cast<size_t>(_Source)][static_cast<size_t>(_Channel)];
}

const char* PaintTally::Name(Source _Source)
{
    switch (_Source)
    {
    case Source::BULLET:
        return "bullet";
    case Source::GRENADE:
        return "grenade";
    case Source::BOMB:
        return "bomb";
    case Source::BONUS:
        return "bonus";
    case Source::COUNT:
        break;
    }
    return "";
}
} // namespace game
