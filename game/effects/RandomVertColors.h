#pragma once

#include "engine/core/Component.h"

namespace game
{
// Gives every vertex of its object's mesh a random opaque colour once, on a copy of the mesh of
// its own, so objects sharing the mesh keep theirs. Shows where the surface shader uses vertex
// colours.
class RandomVertColors : public engine::Component
{
public:
    void Start() override;
};
} // namespace game
