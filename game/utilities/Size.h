#pragma once

#include "engine/core/Component.h"

namespace game
{
// Logs the size of its object's collider bounds once, on creation: "Size : (x, y, z)".
class Size : public engine::Component
{
public:
    void Awake() override;
};
} // namespace game
