#pragma once

#include <glm/vec3.hpp>

namespace Quorvex
{
// Receives a drag from a PositionController on the same object: start, moves, end.
class IPositionController
{
public:
    virtual ~IPositionController() = default;
    virtual void OnStartMove(glm::vec3 _Pos) = 0;
    virtual void OnMove(glm::vec3 _Offset) = 0;
    virtual void OnEndMove(glm::vec3 _Pos) = 0;
};
} // namespace Quorvex
