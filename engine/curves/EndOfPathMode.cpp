#include "engine/curves/EndOfPathMode.h"

#include <algorithm>
#include <cmath>

namespace engine
{
float MapPathDistance(float _Distance, float _Length, EndOfPathMode _Mode)
{
    if (!(_Length > 0.0f) || !std::isfinite(_Distance))
        return 0.0f;
    switch (_Mode)
    {
    case EndOfPathMode::LOOP:
    {
        float d = std::fmod(_Distance, _Length);
        if (d < 0.0f)
            d += _Length;
        // fmod of a value just below a multiple can round up to the length itself.
        return d >= _Length ? 0.0f : d;
    }
    case EndOfPathMode::REVERSE:
    {
        float d = std::fmod(_Distance, 2.0f * _Length);
        if (d < 0.0f)
            d += 2.0f * _Length;
        return d > _Length ? std::max(0.0f, 2.0f * _Length - d) : d;
    }
    case EndOfPathMode::STOP:
    default:
        return std::clamp(_Distance, 0.0f, _Length);
    }
}
} // namespace engine
