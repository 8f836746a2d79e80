/*
 * Registers the name by which a template can carry FX_Projectile.
 */
#include "game/effects/FX_Projectile.h"

#include "engine/assets/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(game::FX_Projectile, "FX_Projectile")
