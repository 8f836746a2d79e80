/*
 * Draws everything from one shared mt19937, so a seed fixes the sequence for all callers together,
 * and an extra draw anywhere shifts the results after it. The methods reject unsuitable draws and
 * may take several engine outputs for one result.
 */
#include "engine/core/Random.h"

#include <glm/geometric.hpp>

namespace engine
{
std::mt19937& Random::Engine()
{
    // The fixed seed gives the same sequence in each run until InitState is called.
    static std::mt19937 s_Engine(12345u);
    return s_Engine;
}

void Random::InitState(uint32_t _Seed) { Engine().seed(_Seed); }

int Random::Range(int _Min, int _Max)
{
    if (_Max <= _Min)
        return _Min;
    // Widened before subtracting, since INT_MAX - INT_MIN overflows an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(_Max) - _Min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    // With a span of 10, 2^32 % 10 is 6, so draws from 4294967290 up are thrown away.
    uint64_t draw;
    do
        draw = Engine()();
    while (draw >= limit);
    return static_cast<int>(_Min + static_cast<int64_t>(draw % span));
}

float Random::Value()
{
    // 2^24 + 1 equally likely steps, so both 0 and 1 can come out.
    constexpr uint32_t c_Steps = 1u << 24;
    uint32_t draw;
    do
        draw = Engine()() >> 7; // 25 bits
    while (draw > c_Steps);
    return static_cast<float>(draw) / static_cast<float>(c_Steps);
}

float Random::Range(float _Min, float _Max) { return _Min + (_Max - _Min) * Value(); }

glm::vec2 Random::InsideUnitCircle()
{
    for (;;)
    {
        const glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

glm::vec3 Random::InsideUnitSphere()
{
    for (;;)
    {
        const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

glm::vec3 Random::OnUnitSphere()
{
    for (;;)
    {
        const glm::vec3 p = InsideUnitSphere();
        const float len = glm::length(p);
        // A point very near the centre is drawn again, as its length is too small to divide by.
        if (len > 1e-4f)
            return p / len;
    }
}
} // namespace engine
