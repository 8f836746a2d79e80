#pragma once

namespace game
{
// Built-in particle images of the paint effects, white so the particle colour tints them:
// material files name them as textures ({"shader": "Particles", "texture": "paintDrop"}).
class FXTextures
{
public:
    // A glossy round droplet, lit from the top left.
    static constexpr const char* c_Drop = "paintDrop";
    // A splat of paint with a ragged edge and a few flecks around it.
    static constexpr const char* c_Blob = "paintBlob";
    // A wobbly ring of paint around a faint wash.
    static constexpr const char* c_Ring = "paintRing";
};
} // namespace game
