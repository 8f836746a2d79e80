/*
 * Registers the marker component under the name ForcePreload.
 */
#include "game/core/ForcePreload.h"

#include "engine/assets/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(game::ForcePreload, "ForcePreload")
