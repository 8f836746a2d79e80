#pragma once

#include "game/effects/FX.h"

namespace game
{
// Marks the effects made for projectile impacts; behaves as FX.
class FX_Projectile : public FX
{
};
} // namespace game
