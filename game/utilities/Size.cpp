/*
 * Writes the size of the object's collider bounds to the log when the component awakes, as an aid
 * for reading off dimensions.
 */
#include "game/utilities/Size.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

#include <cstdio>

ENGINE_REGISTER_COMPONENT(game::Size, "Size")

namespace game
{
void Size::Awake()
{
    const engine::Collider* collider = GetComponent<engine::Collider>();
    // An object without a collider logs nothing.
    if (!collider)
        return;
    const glm::vec3 size = collider->GetBounds().GetSize();
    // The vector text form of the engine: two decimals.
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", size.x, size.y, size.z);
    engine::Log::Info(std::string("Size : ") + text);
}
} // namespace game
