#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine
{
class Image;
struct UINode;

// Vertices of plain images drawn together (see UI.glsl pass 2 for what each holds).
struct ShapeVertices
{
    // xy: screen pixels.
    std::vector<glm::vec3> positions;
    // The image's size in its own units and its corner radius, at most half the shorter side.
    std::vector<glm::vec3> shapes;
    // The vertex in the image's own units, from the rectangle's corner.
    std::vector<glm::vec2> local;
    // Outline width and softness.
    std::vector<glm::vec2> edges;
    // Colour, its gradient worked out at the vertex; its alpha times the node's and, across a
    // fill's edge, the share shown.
    std::vector<glm::vec4> colors;
    // Triangles shaded by distance to the shape (its edges) and those of its inside, wholly
    // covered, drawn in their colour alone.
    std::vector<uint32_t> indices;
    std::vector<uint32_t> insides;

    void Clear();
};

// Cuts an image without a sprite into the triangles that can show something: no pixel whose
// shading comes out fully transparent is covered, except where a polygon cannot follow a curve
// closely (the corners are cut at 45 degrees). The shader still draws the shape's edges by
// distance; the geometry only leaves out what it would have drawn as nothing:
// - the margin of a soft edge past the rectangle reaches half the softness and a pixel, not the
//   whole softness;
// - the corners of a rounded shape (a circle loses a sixth of its square);
// - the inside of an outline ring;
// - the part a fill leaves empty. A fill's edge is a strip one pixel wide whose share shown
//   fades linearly across it (the one-pixel soft edge of UI.glsl's fill mask); a radial fill is
//   a fan of wedges of at most 45 degrees, its start a hard edge as the mask's.
// A filled shape large enough is also split into its edge, a band as wide as the shader's soft
// edge can reach inwards, and its inside, whose pixels are wholly covered: the inside needs no
// distance worked out per pixel.
class ShapeBuilder
{
public:
    static void AddImage(const Image& _Image, const UINode& _Node, const glm::vec4& _Color, ShapeVertices& _Out);
};
} // namespace engine
