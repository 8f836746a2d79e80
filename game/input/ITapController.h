#pragma once

#include <glm/vec3.hpp>

namespace Quorvex
{
// Receives the point of a touch at its start from a TapController on the same object.
class ITapController
{
public:
    virtual ~ITapController() = default;
    virtual void OnTap(glm::vec3 _Pos) = 0;
};
} // namespace Quorvex
