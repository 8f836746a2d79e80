/*
 * Paints an atlas of splat shapes, one per cell, from arithmetic alone. The cell's index seeds a
 * generator that places blobs and streaks; a texel then takes the smooth minimum of their signed
 * distances, roughened by noise, and turns it into a strength from 0 to 1. GenerateStrengths fills
 * the whole grid as floats and Create rounds these to bytes for a texture. Lengths inside a shape
 * are fractions of a cell, so blobs and streaks keep their layout at any _CellSize.
 */
#include "engine/render/SplatAtlas.h"

#include "engine/render/Texture2D.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
constexpr float c_Pi = glm::pi<float>();

// A small deterministic generator (the same atlas on every platform and standard library).
class Dice
{
public:
    // Xorshift never leaves a state of zero; the added constant keeps seed 0 from starting there.
    explicit Dice(uint32_t _Seed) : m_State(_Seed * 2654435761u + 0x9E3779B9u) {}
    float Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<float>(m_State & 0xFFFFFF) / static_cast<float>(0x1000000);
    }
    float Range(float _Min, float _Max) { return _Min + (_Max - _Min) * Next(); }
    // _Max itself is never drawn: Range(4, 7) gives 4, 5 or 6. Integer arguments pick this
    // overload, float ones the continuous range.
    int Range(int _Min, int _Max) { return _Min + static_cast<int>(Next() * static_cast<float>(_Max - _Min)); }

private:
    uint32_t m_State;
};

// A round shape whose radius wobbles with the angle.
struct Blob
{
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
    float wobble[5] = {};
    float phase[5] = {};

    // Negative inside, zero on the rim. The waves make 2 to 6 whole periods a turn, so the rim
    // closes without a step where atan2 jumps from pi to -pi.
    float Distance(const glm::vec2& _P) const
    {
        const glm::vec2 d = _P - centre;
        const float angle = std::atan2(d.y, d.x);
        float r = 1.0f;
        for (int k = 0; k < 5; ++k)
            r += wobble[k] * std::sin(static_cast<float>(k + 2) * angle + phase[k]);
        return glm::length(d) - radius * r;
    }
};

// A droplet thrown outwards, with a tapering trail back towards the body.
struct Streak
{
    glm::vec2 head{0.0f};
    glm::vec2 tail{0.0f};
    float headRadius = 0.0f;
    float tailRadius = 0.0f;

    float Distance(const glm::vec2& _P) const
    {
        const glm::vec2 along = tail - head;
        const float length2 = glm::dot(along, along);
        // 0 at the head, 1 at the tail. When the two coincide it stays 0 instead of dividing by
        // zero, and the streak is a plain disc of headRadius.
        const float t = length2 > 0.0f ? glm::clamp(glm::dot(_P - head, along) / length2, 0.0f, 1.0f) : 0.0f;
        return glm::distance(_P, head + along * t) - glm::mix(headRadius, tailRadius, t);
    }
};

// Gives the plain minimum unless the two differ by less than _K. Equal inputs drop by _K / 4: with
// _K = 0.04, two rims meeting at distance 0 give -0.01, which fills the notch between the shapes.
float SmoothMin(float _A, float _B, float _K)
{
    const float h = glm::clamp(0.5f + 0.5f * (_B - _A) / _K, 0.0f, 1.0f);
    return glm::mix(_B, _A, h) - _K * h * (1.0f - h);
}

// Cheap value noise on a lattice, for the ragged edge.
float Noise(const glm::vec2& _P, uint32_t _Seed)
{
    auto hash = [_Seed](int _X, int _Y) {
        uint32_t h = static_cast<uint32_t>(_X) * 374761393u + static_cast<uint32_t>(_Y) * 668265263u + _Seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    const glm::vec2 cell = glm::floor(_P);
    const glm::vec2 f = _P - cell;
    const glm::vec2 u = f * f * (3.0f - 2.0f * f);
    const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
    return glm::mix(glm::mix(hash(x, y), hash(x + 1, y), u.x), glm::mix(hash(x, y + 1), hash(x + 1, y + 1), u.x), u.y);
}

class SplatShape
{
public:
    explicit SplatShape(int _Index) : m_Seed(static_cast<uint32_t>(_Index) + 17u)
    {
        // Each draw advances the one state, so adding, removing or moving a call changes the
        // values drawn after it.
        Dice dice(m_Seed);
        // The cells differ in kind: compact blots, lobed splashes, and sprays of droplets.
        const int kind = _Index % 4;
        Blob body;
        body.centre = glm::vec2(dice.Range(-0.03f, 0.03f), dice.Range(-0.03f, 0.03f));
        body.radius = kind == 3 ? dice.Range(0.14f, 0.19f) : dice.Range(0.2f, 0.27f);
        for (int k = 0; k < 5; ++k)
        {
            // Higher waves get smaller limits. With 0.14 the five add up to less than 0.32, so the
            // radius never falls below 0.68 of its base.
            body.wobble[k] = dice.Range(0.0f, (kind == 0 ? 0.06f : 0.14f) / static_cast<float>(k + 1));
            body.phase[k] = dice.Range(0.0f, 2.0f * c_Pi);
        }
        m_Blobs.push_back(body);

        const int lobes = kind == 1 ? dice.Range(4, 7) : dice.Range(1, 4);
        for (int i = 0; i < lobes; ++i)
        {
            const float angle = dice.Range(0.0f, 2.0f * c_Pi);
            const float distance = dice.Range(0.12f, 0.22f);
            Blob lobe;
            lobe.radius = dice.Range(0.05f, 0.11f);
            lobe.centre = body.centre + distance * glm::vec2(std::cos(angle), std::sin(angle));
            for (int k = 0; k < 5; ++k)
            {
                lobe.wobble[k] = dice.Range(0.0f, 0.08f / static_cast<float>(k + 1));
                lobe.phase[k] = dice.Range(0.0f, 2.0f * c_Pi);
            }
            m_Blobs.push_back(lobe);
        }

        const int streaks = kind == 2 ? dice.Range(6, 11) : kind == 3 ? dice.Range(8, 14) : dice.Range(2, 6);
        for (int i = 0; i < streaks; ++i)
        {
            const float angle = dice.Range(0.0f, 2.0f * c_Pi);
            const glm::vec2 direction(std::cos(angle), std::sin(angle));
            Streak streak;
            // Even a head 0.39 out with radius 0.045, from a centre 0.03 off, ends at 0.465 along
            // an axis, short of the border at 0.5.
            streak.head = body.centre + direction * dice.Range(0.28f, 0.39f);
            streak.tail = body.centre + direction * dice.Range(0.12f, 0.24f);
            streak.headRadius = dice.Range(0.018f, 0.045f);
            streak.tailRadius = dice.Next() < 0.4f ? streak.headRadius * 0.3f : 0.0f;
            // Without a trail the tail moves onto the head; otherwise the streak would still taper
            // to a point.
            if (streak.tailRadius == 0.0f)
                streak.tail = streak.head;
            m_Streaks.push_back(streak);
        }
    }

    // Strength at a point of the cell, coordinates -0.5..0.5 across it.
    float Strength(const glm::vec2& _P, float _Texel) const
    {
        float d = 1.0f;
        for (const Blob& blob : m_Blobs)
            d = SmoothMin(d, blob.Distance(_P), 0.04f);
        for (const Streak& streak : m_Streaks)
            d = SmoothMin(d, streak.Distance(_P), 0.015f);
        // Ragged, soft rim: noise moves the edge, and the strength fades over a few texels.
        d += (Noise(_P * 24.0f, m_Seed) - 0.5f) * 0.03f + (Noise(_P * 60.0f, m_Seed + 7u) - 0.5f) * 0.012f;
        const float softness = std::max(0.025f, 3.0f * _Texel);
        // Half strength on the rim, full from softness / 2 inside it, none from softness / 2
        // outside. At d = softness / 4 this gives 0.25, which the next line eases to about 0.156.
        float strength = glm::clamp(0.5f - d / softness, 0.0f, 1.0f);
        strength = strength * strength * (3.0f - 2.0f * strength);
        // Nothing reaches the cell border.
        const float edge = 0.5f - std::max(std::abs(_P.x), std::abs(_P.y));
        // Clears the outer three texels on each side (centres 0.5, 1.5 and 2.5 texels in), so
        // bilinear filtering at a cell's edge picks up nothing from its neighbour.
        return edge < 3.0f * _Texel ? 0.0f : strength;
    }

private:
    uint32_t m_Seed;
    std::vector<Blob> m_Blobs;
    std::vector<Streak> m_Streaks;
};
} // namespace

std::vector<float> SplatAtlas::GenerateStrengths(int _CellSize)
{
    const int width = _CellSize * c_Columns;
    std::vector<float> strengths(static_cast<size_t>(width) * static_cast<size_t>(_CellSize * c_Rows), 0.0f);
    const float texel = 1.0f / static_cast<float>(_CellSize);
    for (int cell = 0; cell < c_Columns * c_Rows; ++cell)
    {
        const SplatShape shape(cell);
        const int x0 = (cell % c_Columns) * _CellSize;
        const int y0 = (cell / c_Columns) * _CellSize;
        for (int y = 0; y < _CellSize; ++y)
            for (int x = 0; x < _CellSize; ++x)
            {
                const glm::vec2 p((static_cast<float>(x) + 0.5f) * texel - 0.5f, (static_cast<float>(y) + 0.5f) * texel - 0.5f);
                strengths[static_cast<size_t>(y0 + y) * static_cast<size_t>(width) + static_cast<size_t>(x0 + x)] =
                    shape.Strength(p, texel);
            }
    }
    return strengths;
}

std::shared_ptr<Texture2D> SplatAtlas::Create(int _CellSize)
{
    const std::vector<float> strengths = GenerateStrengths(_CellSize);
    auto texture = std::make_shared<Texture2D>(_CellSize * c_Columns, _CellSize * c_Rows, false);
    std::vector<glm::u8vec4> pixels(strengths.size());
    // The single argument fills all four channels alike. Strengths end at 1, so the rounded value
    // fits a byte.
    for (size_t i = 0; i < strengths.size(); ++i)
        pixels[i] = glm::u8vec4(static_cast<uint8_t>(std::lround(strengths[i] * 255.0f)));
    texture->SetPixels32(pixels);
    texture->SetWrapMode(WrapMode::CLAMP);
    texture->SetFilterMode(FilterMode::BILINEAR);
    texture->Apply(false);
    return texture;
}
} // namespace engine
