#pragma once

#include "engine/core/Component.h"

namespace game
{
// A marker scene authors place in scenes that must be reached through the launch scene; it does
// nothing by itself.
class ForcePreload : public engine::Component
{
public:
    void Awake() override {}
};
} // namespace game
