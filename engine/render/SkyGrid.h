#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine
{
class Mesh;

// The grid the sky is drawn over (Sky.glsl): points across the screen at which its colour is
// worked out, the pixels between them interpolating it. The gradient bends sharply at the
// horizon, so where the horizon crosses the screen the grid has rows close together about it,
// an eighth of a pixel apart at the line and twice as far each row further out. Where the grid cannot follow
// the sky (the sun's glow adds more than two colour steps somewhere in the view, or the horizon
// crosses the screen at a slant), the plan says so and the pixels work out the colour themselves.
class SkyGrid
{
public:
    struct Plan
    {
        // The pixels work the colour out (Sky.glsl's PER_PIXEL form).
        bool perPixel = false;
        // The rows' heights on the screen (-1 at the bottom to 1 at the top), in order.
        std::vector<float> rows;
    };

    // For a view (the inverse of its view-projection matrix) onto a target _Height pixels high,
    // with the light towards _ToLight whose glow is _Glow strong (0: none).
    static Plan MakePlan(const glm::mat4& _InverseViewProjection, const glm::vec3& _ToLight, float _Glow, int _Height);

    // The grid over these rows, every column the same width; made again only when they change.
    static const Mesh& GetMesh(const std::vector<float>& _Rows);

    static constexpr int c_Columns = 8;
    static constexpr int c_Rows = 24;
};
} // namespace engine
