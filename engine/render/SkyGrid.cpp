#include "engine/render/SkyGrid.h"

#include "engine/render/GLCached.h"
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine
{
namespace
{
// The grid's interpolation of the glow is off by no more than the most the glow adds to a pixel
// (both lie between nothing and that): up to this much, a fraction of a colour step after
// rounding where it matters, the grid's points may work it out.
constexpr float c_GlowError = 2.0f / 255.0f;
// A horizon that climbs or falls by more than this many pixels across the screen falls between
// the rows.
constexpr float c_MaxHorizonSlant = 2.0f;
// Points of the screen sampled for the glow; the direction nearest the light lies within a
// cell's diagonal of the nearest of them.
constexpr int c_GlowSamples = 33;

// The view ray through a point of the screen, from its points on the near and far planes.
glm::vec3 Ray(const glm::mat4& _Inverse, float _X, float _Y)
{
    const glm::vec4 nearPoint = _Inverse * glm::vec4(_X, _Y, -1.0f, 1.0f);
    const glm::vec4 farPoint = _Inverse * glm::vec4(_X, _Y, 1.0f, 1.0f);
    return glm::vec3(farPoint) / farPoint.w - glm::vec3(nearPoint) / nearPoint.w;
}

// The most the glow (Sky.glsl: _Glow (0.8 x^64 + 0.15 x^8), x the cosine of the angle to the
// light) adds to a pixel anywhere on the screen: at the sampled direction nearest the light,
// taken a sampling cell's diagonal nearer still.
float MostGlow(const glm::mat4& _Inverse, const glm::vec3& _ToLight, float _Glow)
{
    std::vector<glm::vec3> rays;
    for (int row = 0; row < c_GlowSamples; ++row)
        for (int column = 0; column < c_GlowSamples; ++column)
            rays.push_back(glm::normalize(Ray(_Inverse, -1.0f + 2.0f * static_cast<float>(column) / (c_GlowSamples - 1),
                                              -1.0f + 2.0f * static_cast<float>(row) / (c_GlowSamples - 1))));
    const auto angle = [](const glm::vec3& _A, const glm::vec3& _B)
    { return std::acos(std::clamp(glm::dot(_A, _B), -1.0f, 1.0f)); };
    float nearest = glm::pi<float>();
    float cell = 0.0f;
    for (int row = 0; row < c_GlowSamples; ++row)
        for (int column = 0; column < c_GlowSamples; ++column)
        {
            const glm::vec3& ray = rays[static_cast<size_t>(row * c_GlowSamples + column)];
            nearest = std::min(nearest, angle(ray, _ToLight));
            if (row > 0 && column > 0)
                cell = std::max(cell, angle(ray, rays[static_cast<size_t>((row - 1) * c_GlowSamples + column - 1)]));
        }
    const float x = std::cos(std::max(nearest - cell, 0.0f));
    const float x8 = std::pow(x, 8.0f);
    return _Glow * (0.8f * std::pow(x8, 8.0f) + 0.15f * x8);
}

std::vector<float> EvenRows()
{
    std::vector<float> rows;
    for (int row = 0; row <= SkyGrid::c_Rows; ++row)
        rows.push_back(-1.0f + 2.0f * static_cast<float>(row) / SkyGrid::c_Rows);
    return rows;
}
} // namespace

SkyGrid::Plan SkyGrid::MakePlan(const glm::mat4& _InverseViewProjection, const glm::vec3& _ToLight, float _Glow,
                                int _Height)
{
    Plan plan;
    plan.rows = EvenRows();
    const glm::vec3 centre = Ray(_InverseViewProjection, 0.0f, 0.0f);
    // The ray changes linearly across the screen, and so does its height: the horizon, where the
    // height is 0, is a straight line on the screen.
    const float across = Ray(_InverseViewProjection, 1.0f, 0.0f).y - centre.y;
    const float upwards = Ray(_InverseViewProjection, 0.0f, 1.0f).y - centre.y;
    const float pixel = 2.0f / static_cast<float>(std::max(_Height, 1));
    if (_Glow > 0.0f && glm::length(_ToLight) > 0.0f &&
        MostGlow(_InverseViewProjection, glm::normalize(_ToLight), _Glow) > c_GlowError)
    {
        plan.perPixel = true;
        return plan;
    }
    if (upwards == 0.0f)
    {
        // Level rays everywhere, or a horizon upright on the screen.
        const float lowest = centre.y - std::abs(across);
        const float highest = centre.y + std::abs(across);
        plan.perPixel = lowest < 0.0f && highest > 0.0f;
        return plan;
    }
    // The horizon's height at the screen's left and right edges. Rows about it are needed also
    // while it lies a little off the screen, where the gradient still bends.
    const float left = -(centre.y - across) / upwards;
    const float right = -(centre.y + across) / upwards;
    const float evenGap = 2.0f / c_Rows;
    const float reach = 1.0f + 2.0f * evenGap;
    if (std::min(std::abs(left), std::abs(right)) > reach && (left > 0.0f) == (right > 0.0f))
        return plan;
    if (std::abs(right - left) > c_MaxHorizonSlant * pixel)
    {
        plan.perPixel = true;
        return plan;
    }
    const float horizon = (left + right) * 0.5f;
    std::vector<float> close{horizon};
    // The square root the gradient rises with below the horizon is steepest there: the first
    // rows an eighth of a pixel out keep its error under two steps even on a small target.
    for (float gap = pixel / 8.0f; gap < evenGap * 2.0f; gap *= 2.0f)
        for (float side : {-1.0f, 1.0f})
            if (std::abs(horizon + side * gap) < 1.0f - pixel * 0.5f)
                close.push_back(horizon + side * gap);
    // The even rows stay where they are not too close to a row about the horizon; the screen's
    // edges always stay.
    std::vector<float> rows;
    for (float row : plan.rows)
    {
        const bool edge = row == -1.0f || row == 1.0f;
        const bool crowded = std::any_of(close.begin(), close.end(),
                                         [&](float _Close) { return std::abs(_Close - row) < pixel * 0.5f; });
        if (edge || !crowded)
            rows.push_back(row);
    }
    for (float row : close)
        if (row > -1.0f && row < 1.0f)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    plan.rows = std::move(rows);
    return plan;
}

const Mesh& SkyGrid::GetMesh(const std::vector<float>& _Rows)
{
    static GLCached<Mesh> s_Grid(
        []
        {
            auto mesh = std::make_shared<Mesh>();
            mesh->SetName("sky grid");
            return mesh;
        });
    static const Mesh* s_Made = nullptr;
    static std::vector<float> s_Rows;
    Mesh& mesh = *s_Grid;
    if (s_Made == &mesh && s_Rows == _Rows)
        return mesh;
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> triangles;
    for (float y : _Rows)
        for (int column = 0; column <= c_Columns; ++column)
            vertices.emplace_back(-1.0f + 2.0f * static_cast<float>(column) / c_Columns, y, 0.0f);
    const auto rows = static_cast<uint32_t>(_Rows.size());
    for (uint32_t row = 0; row + 1 < rows; ++row)
        for (uint32_t column = 0; column < c_Columns; ++column)
        {
            const uint32_t at = row * (c_Columns + 1) + column;
            const uint32_t above = at + c_Columns + 1;
            triangles.insert(triangles.end(), {at, at + 1, above + 1, at, above + 1, above});
        }
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::move(triangles));
    s_Made = &mesh;
    s_Rows = _Rows;
    return mesh;
}
} // namespace engine
