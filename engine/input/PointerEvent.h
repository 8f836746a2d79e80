#pragma once

#include <glm/vec2.hpp>

namespace engine
{
enum class PointerEventType
{
    DOWN,
    MOVE,
    UP
};

// One change of the primary pointer; the position is in pixels with the origin at the bottom left.
struct PointerEvent
{
    PointerEventType type = PointerEventType::MOVE;
    glm::vec2 position{0.0f};
};
} // namespace engine
