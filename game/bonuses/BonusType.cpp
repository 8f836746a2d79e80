/*
 * Turns a bonus type into its upper-case name, or UNKNOWN for a value outside the enum.
 */
#include "game/bonuses/BonusType.h"

namespace game
{
const char* BonusTypeName(BonusType _Type)
{
    switch (_Type)
    {
    case BonusType::BARIL:
        return "BARIL";
    case BonusType::FIRERATE:
        return "FIRERATE";
    case BonusType::AIRSTRIKE:
        return "AIRSTRIKE";
    }
    return "UNKNOWN";
}
} // namespace game
