#include "game/effects/FXTextures.h"

#include "engine/render/Resources.h"
#include "engine/render/Texture2D.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace game
{
namespace
{
constexpr int c_Size = 128;
constexpr float c_Pi = 3.14159265f;

// Fills a texture from a function of the point in [-1, 1]^2 (y up) returning (shade, alpha).
std::shared_ptr<engine::Texture2D> Paint(const std::function<glm::vec2(float, float)>& _Texel)
{
    auto texture = std::make_shared<engine::Texture2D>(c_Size, c_Size, true);
    for (int y = 0; y < c_Size; ++y)
        for (int x = 0; x < c_Size; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / c_Size * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / c_Size * 2.0f - 1.0f;
            const glm::vec2 texel = _Texel(u, v);
            const float shade = std::clamp(texel.x, 0.0f, 1.0f);
            texture->SetPixel(x, y, glm::vec4(shade, shade, shade, std::clamp(texel.y, 0.0f, 1.0f)));
        }
    texture->Apply(true);
    return texture;
}

// Coverage of a pixel by the inside of an edge at _Edge, for a distance _Distance (both in the
// [-1, 1] square): about one texel of smoothing, so edges stay crisp like wet paint.
float Inside(float _Distance, float _Edge)
{
    const float texel = 2.0f / c_Size;
    return std::clamp((_Edge - _Distance) / (1.5f * texel) + 0.5f, 0.0f, 1.0f);
}

// Light from the top left onto a dome of _Radius: a soft shade with a small gloss spot.
float Gloss(float _U, float _V, float _Radius)
{
    const float x = _U / _Radius, y = _V / _Radius;
    const float z = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
    const glm::vec3 normal(x, y, z);
    const glm::vec3 light = glm::normalize(glm::vec3(-0.45f, 0.55f, 0.7f));
    const glm::vec3 half = glm::normalize(light + glm::vec3(0.0f, 0.0f, 1.0f));
    const float diffuse = std::max(0.0f, glm::dot(normal, light));
    const float spot = std::pow(std::max(0.0f, glm::dot(normal, half)), 28.0f);
    return 0.78f + 0.22f * diffuse + 0.5f * spot;
}

std::shared_ptr<engine::Texture2D> MakeDrop()
{
    return Paint(
        [](float _U, float _V)
        {
            const float r = std::sqrt(_U * _U + _V * _V);
            return glm::vec2(Gloss(_U, _V, 0.92f), Inside(r, 0.9f));
        });
}

std::shared_ptr<engine::Texture2D> MakeBlob()
{
    // Flecks thrown off the splat: angle, distance, radius.
    static const glm::vec3 c_Flecks[] = {{0.3f, 0.83f, 0.08f}, {1.45f, 0.8f, 0.06f}, {2.4f, 0.86f, 0.07f},
                                         {3.5f, 0.78f, 0.09f}, {4.4f, 0.88f, 0.05f}, {5.5f, 0.82f, 0.07f}};
    return Paint(
        [](float _U, float _V)
        {
            const float r = std::sqrt(_U * _U + _V * _V);
            const float a = std::atan2(_V, _U);
            const float edge = 0.6f + 0.09f * std::sin(3.0f * a + 1.0f) + 0.06f * std::sin(7.0f * a + 2.0f) +
                               0.04f * std::sin(11.0f * a + 0.5f);
            float alpha = Inside(r, edge);
            for (const glm::vec3& fleck : c_Flecks)
            {
                const glm::vec2 centre(std::cos(fleck.x) * fleck.y, std::sin(fleck.x) * fleck.y);
                alpha = std::max(alpha, Inside(glm::distance(glm::vec2(_U, _V), centre), fleck.z));
            }
            return glm::vec2(Gloss(_U, _V, 0.8f), alpha);
        });
}

std::shared_ptr<engine::Texture2D> MakeRing()
{
    return Paint(
        [](float _U, float _V)
        {
            const float r = std::sqrt(_U * _U + _V * _V);
            const float a = std::atan2(_V, _U);
            const float centre = 0.8f + 0.025f * std::sin(6.0f * a + 0.7f);
            const float half = 0.075f + 0.03f * std::sin(5.0f * a) + 0.015f * std::sin(13.0f * a + 1.3f);
            const float band = Inside(std::abs(r - centre), half);
            // A faint wash inside the ring, strongest near it, so the ring reads as a spreading splash.
            const float wash = r < centre ? 0.22f * (r / centre) * (r / centre) : 0.0f;
            return glm::vec2(1.0f - 0.12f * std::cos(a - 2.3f) * band, std::max(band, wash));
        });
}

const bool s_Registered = []
{
    engine::Resources::RegisterTexture(FXTextures::c_Drop, MakeDrop);
    engine::Resources::RegisterTexture(FXTextures::c_Blob, MakeBlob);
    engine::Resources::RegisterTexture(FXTextures::c_Ring, MakeRing);
    return true;
}();
} // namespace
} // namespace game
