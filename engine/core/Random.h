#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <random>

namespace engine
{
// The one seedable generator of the game.
class Random
{
public:
    static void InitState(uint32_t _Seed);

    // Integer in [_Min, _Max), the upper bound excluded; _Min when the range is empty.
    static int Range(int _Min, int _Max);
    // Float in [_Min, _Max], both bounds included.
    static float Range(float _Min, float _Max);
    // Float in [0, 1], both bounds included.
    static float Value();
    // Point inside the unit disc (its boundary included).
    static glm::vec2 InsideUnitCircle();
    static glm::vec3 InsideUnitSphere();
    static glm::vec3 OnUnitSphere();

private:
    static std::mt19937& Engine();
};
} // namespace engine
