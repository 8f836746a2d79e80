#pragma once

#include <array>
#include <cstddef>

namespace game
{
// The splat area each kind of shot has laid, per paint channel, since the start of the run: one
// paint call counts the square of its brush's splat scale. Overlaps are counted each time, so
// it tells which weapon painted how much, not the coverage it left. The run report reads it.
class PaintTally
{
public:
    enum class Source
    {
        BULLET,
        GRENADE,
        BOMB,
        // Barrels and air strikes, for whichever side set them off.
        BONUS,
        COUNT
    };
    static constexpr int c_Channels = 4;

    static void Add(Source _Source, int _Channel, double _Area);
    static double Get(Source _Source, int _Channel);
    // "bullet", "grenade", "bomb", "bonus".
    static const char* Name(Source _Source);

private:
    static inline std::array<std::array<double, c_Channels>, static_cast<size_t>(Source::COUNT)> s_Area{};
};
} // namespace game
