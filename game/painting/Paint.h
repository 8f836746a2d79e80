#pragma once

#include "game/painting/Brush.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Velvik
{
// One queued splat.
struct Paint
{
    // World to the splat volume's local space (local y along the surface normal).
    glm::mat4 paintMatrix{1.0f};
    // The target's object-to-world matrix when the splat was queued (zero: take it when drawn).
    // The volume is taken into the target's own space with it, so a target that moves before the
    // splat is drawn still takes it where it was hit.
    glm::mat4 targetMatrix{0.0f};
    // The brush's channel mask (Brush::getMask).
    glm::vec4 channelMask{0.0f};
    // The atlas cell: x, y = cell size, z, w = cell offset (Brush::getTile).
    glm::vec4 scaleBias{0.0f};
    // The brush as it was when the splat was made. A copy, not a reference: the projectile that
    // owns the brush is usually gone before the target draws the splat. Its atlas decides the
    // batch the splat is drawn in.
    Brush brush;
    // The unit normal the splat was painted with; splats fade on surfaces turned away from it.
    // The volume's local y says the same but for its sign when the normal points straight down
    // (the volume then keeps world up). Zero: take the volume's local y.
    glm::vec3 normal{0.0f};
};
} // namespace Velvik
