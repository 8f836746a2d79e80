#include "engine/ui/ShapeBuilder.h"

#include "engine/ui/Image.h"
#include "engine/ui/UILayout.h"

#include <glm/geometric.hpp>
#include <glm/mat2x2.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine
{
namespace
{
constexpr float c_Pi = 3.14159265358979f;
constexpr float c_Sqrt2 = 1.41421356237f;
// Screen pixels an inside must cover to be drawn apart from its edge: below, the pixels the
// flat colour saves cost less than the draw more it may take.
constexpr float c_MinInsidePixels = 16384.0f;

// A convex polygon in the image's own units, about the rectangle's centre.
using Polygon = std::vector<glm::vec2>;

// The part of a convex polygon where dot(_Normal, p) <= _Offset. A cut through an edge is found
// from the edge's end points in a fixed order, so pieces that share the edge, and the two sides
// of one cut, get the very same point: no pixel along a seam is drawn twice or left out.
Polygon Clip(const Polygon& _In, const glm::vec2& _Normal, float _Offset)
{
    Polygon out;
    const size_t count = _In.size();
    for (size_t i = 0; i < count; ++i)
    {
        const glm::vec2& a = _In[i];
        const glm::vec2& b = _In[(i + 1) % count];
        const float da = glm::dot(_Normal, a) - _Offset;
        const float db = glm::dot(_Normal, b) - _Offset;
        if (da <= 0.0f)
            out.push_back(a);
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f))
        {
            const bool ordered = a.x < b.x || (a.x == b.x && a.y < b.y);
            const glm::vec2& from = ordered ? a : b;
            const glm::vec2& to = ordered ? b : a;
            const float dFrom = ordered ? da : db, dTo = ordered ? db : da;
            out.push_back(from + (to - from) * (dFrom / (dFrom - dTo)));
        }
    }
    if (out.size() < 3)
        out.clear();
    return out;
}

// A piece of the shape, and whether the shape covers all of it wholly (its inside, drawn in a
// flat colour) or it holds an edge (shaded by distance).
struct Piece
{
    Polygon corners;
    bool inside = false;
};

// Every piece cut in two along the line dot(_Normal, p) = _Offset.
void Split(std::vector<Piece>& _Pieces, const glm::vec2& _Normal, float _Offset)
{
    std::vector<Piece> out;
    for (const Piece& piece : _Pieces)
        for (Polygon half : {Clip(piece.corners, _Normal, _Offset), Clip(piece.corners, -_Normal, -_Offset)})
            if (!half.empty())
                out.push_back({std::move(half), piece.inside});
    _Pieces = std::move(out);
}

glm::vec2 Centroid(const Polygon& _Piece)
{
    glm::vec2 sum(0.0f);
    for (const glm::vec2& point : _Piece)
        sum += point;
    return sum / static_cast<float>(_Piece.size());
}

// The eight pieces between the sides of two octagons (a ring), leaving out those with no area.
void AddRing(const Polygon& _Outer, const Polygon& _Inner, std::vector<Piece>& _Pieces)
{
    for (size_t i = 0; i < 8; ++i)
    {
        const size_t next = (i + 1) % 8;
        if (_Outer[i] != _Outer[next] || _Inner[i] != _Inner[next])
            _Pieces.push_back({{_Outer[i], _Outer[next], _Inner[next], _Inner[i]}, false});
    }
}

// The box of half size _Half with its corners cut _Cut along each side: eight points, some of
// them the same when the cut is nothing, in the same order for every box.
Polygon Octagon(const glm::vec2& _Half, float _Cut)
{
    const float c = std::clamp(_Cut, 0.0f, std::min(_Half.x, _Half.y));
    const float x = _Half.x, y = _Half.y;
    return {{x - c, -y}, {x, -y + c}, {x, y - c}, {x - c, y}, {-x + c, y}, {-x, y - c}, {-x, -y + c}, {-x + c, -y}};
}

// Where a fill ends: the share shown is clamp(s / pixel + 0.5, 0, 1), s = dot(normal, p) - offset
// the distance into the filled side.
struct FillEdge
{
    glm::vec2 normal{0.0f};
    float offset = 0.0f;
    float pixel = 1.0f;

    float Shown(const glm::vec2& _P) const
    {
        return std::clamp((glm::dot(normal, _P) - offset) / pixel + 0.5f, 0.0f, 1.0f);
    }
};

class Writer
{
public:
    Writer(const Image& _Image, const UINode& _Node, const glm::vec4& _Color, float _Radius, ShapeVertices& _Out)
        : m_Image(_Image), m_Node(_Node), m_Color(_Color), m_Radius(_Radius), m_Out(_Out),
          m_Half(_Node.rect.size * 0.5f)
    {
    }

    // A piece wholly shown: an inside one into the flat colour's triangles.
    void Add(const Piece& _Piece) { Add(_Piece.corners, nullptr, _Piece.inside ? m_Out.insides : m_Out.indices); }

    // A piece within the strip across a fill's edge or wholly on one side of it, shown as
    // the edge says, by distance: its share shown changes across it.
    void Add(const Piece& _Piece, const FillEdge& _Edge) { Add(_Piece.corners, &_Edge, m_Out.indices); }

private:
    void Add(const Polygon& _Corners, const FillEdge* _Edge, std::vector<uint32_t>& _Indices)
    {
        // Corners the cuts left in one place (a box's octagon without cuts) add nothing.
        Polygon piece;
        for (const glm::vec2& corner : _Corners)
            if (piece.empty() || corner != piece.back())
                piece.push_back(corner);
        while (piece.size() > 1 && piece.front() == piece.back())
            piece.pop_back();
        const Polygon& _Piece = piece;
        if (_Piece.size() < 3)
            return;
        const auto base = static_cast<uint32_t>(m_Out.positions.size());
        const glm::vec2 size = m_Node.rect.size;
        for (const glm::vec2& point : _Piece)
        {
            const glm::vec2 local = point + m_Half;
            const glm::vec3 screen = m_Node.toScreen * glm::vec3(m_Node.rect.min + local, 1.0f);
            m_Out.positions.emplace_back(screen.x, screen.y, 0.0f);
            m_Out.shapes.emplace_back(size, m_Radius);
            m_Out.local.push_back(local);
            m_Out.edges.emplace_back(m_Image.m_OutlineWidth, m_Image.m_Softness);
            const float shown = _Edge ? _Edge->Shown(point) : 1.0f;
            // Lighter to the top, darker to the bottom, changing linearly within the rectangle
            // (pieces do not reach across its top or bottom side).
            const float gradient = m_Image.m_Gradient;
            const float shade = glm::mix(1.0f - gradient, 1.0f + gradient, std::clamp(local.y / size.y, 0.0f, 1.0f));
            m_Out.colors.emplace_back(glm::vec3(m_Color) * shade, m_Color.a * m_Node.alpha * shown);
        }
        for (uint32_t i = 1; i + 1 < _Piece.size(); ++i)
            _Indices.insert(_Indices.end(), {base, base + i, base + i + 1});
    }

    const Image& m_Image;
    const UINode& m_Node;
    glm::vec4 m_Color;
    float m_Radius;
    ShapeVertices& m_Out;
    glm::vec2 m_Half;
};

glm::vec2 RadialStart(int _Origin)
{
    switch (_Origin)
    {
    case 1:
        return {1.0f, 0.0f};
    case 2:
        return {0.0f, 1.0f};
    case 3:
        return {-1.0f, 0.0f};
    default:
        return {0.0f, -1.0f};
    }
}
} // namespace

void ShapeVertices::Clear()
{
    positions.clear();
    shapes.clear();
    local.clear();
    edges.clear();
    colors.clear();
    indices.clear();
    insides.clear();
}

void ShapeBuilder::AddImage(const Image& _Image, const UINode& _Node, const glm::vec4& _Color, ShapeVertices& _Out)
{
    const glm::vec2 size = _Node.rect.size;
    const FillMethod method = _Image.m_FillMethod;
    const float amount = _Image.GetFillAmount();
    if (size.x <= 0.0f || size.y <= 0.0f || _Color.a * _Node.alpha <= 0.0f ||
        (method != FillMethod::NONE && amount <= 0.0f))
        return;
    const glm::vec2 half = size * 0.5f;
    const float radius = std::clamp(_Image.m_CornerRadius, 0.0f, std::min(half.x, half.y));
    const float softness = std::max(0.0f, _Image.m_Softness);
    // Image units per screen pixel.
    const float pixel = 1.0f / std::sqrt(std::max(std::abs(glm::determinant(glm::mat2(_Node.toScreen))), 1e-8f));
    // UI.glsl shows nothing where the distance to the shape passes half the width of its soft
    // edge: the softness and the distance's derivative, at most two pixels (one along each axis).
    const float reach = 0.5f * softness + 1.01f * pixel;
    // A shape without softness is cut at its rectangle, as it always was.
    const float pad = softness > 0.0f ? std::min(softness, reach) : 0.0f;
    // The corners: the cut touches the rounded corner's arc grown by the reach.
    const glm::vec2 outerHalf = half + glm::vec2(pad);
    const Polygon outer =
        Octagon(outerHalf, outerHalf.x + outerHalf.y - (half.x + half.y - 2.0f * radius + (radius + reach) * c_Sqrt2));

    std::vector<Piece> pieces;
    const float ringInset = _Image.m_OutlineWidth + reach;
    const glm::vec2 holeHalf = half - glm::vec2(ringInset);
    // Past the reach inside the edge the shape covers every pixel wholly (UI.glsl's coverage
    // clamps to 1 there): the inside box, its corners cut along the chords of its arcs so the
    // cut stays within them. Only a shape big enough to pay for a draw of its own gets one.
    const glm::vec2 insideHalf = half - glm::vec2(reach);
    const float insidePixels = 4.0f * insideHalf.x * insideHalf.y / (pixel * pixel);
    if (_Image.m_OutlineWidth > 0.0f && holeHalf.x > pixel && holeHalf.y > pixel)
    {
        // Inside the ring nothing shows: the hole is the inner edge's rounded box, cut as the
        // inside box is; the ring is the eight pieces between the sides of the two octagons.
        AddRing(outer, Octagon(holeHalf, std::max(0.0f, radius - ringInset)), pieces);
    }
    else if (_Image.m_OutlineWidth <= 0.0f && insideHalf.x > pixel && insideHalf.y > pixel &&
             insidePixels >= c_MinInsidePixels)
    {
        const Polygon inside = Octagon(insideHalf, std::max(0.0f, radius - reach));
        AddRing(outer, inside, pieces);
        pieces.push_back({inside, true});
    }
    else
        pieces.push_back({outer, false});

    // Where a soft edge reaches past the top and bottom the gradient stops changing.
    if (pad > 0.0f && _Image.m_Gradient != 0.0f)
    {
        Split(pieces, {0.0f, 1.0f}, half.y);
        Split(pieces, {0.0f, 1.0f}, -half.y);
    }

    Writer writer(_Image, _Node, _Color, radius, _Out);
    if (method == FillMethod::NONE || amount >= 1.0f)
    {
        for (const Piece& piece : pieces)
            writer.Add(piece);
        return;
    }
    // The cuts go through every piece, so pieces keep sharing their sides exactly; the pieces
    // left past the fill's end are dropped, those across it fade.
    FillEdge edge;
    edge.pixel = pixel;
    std::function<bool(const glm::vec2&)> atEnd, shows;
    if (method == FillMethod::HORIZONTAL || method == FillMethod::VERTICAL)
    {
        const int axis = method == FillMethod::HORIZONTAL ? 0 : 1;
        const bool fromEnd = _Image.m_FillOrigin == 1;
        // The pixel along the axis, as the fill mask's derivative measures it.
        edge.pixel = 1.0f / std::max(glm::length(glm::vec2(_Node.toScreen[axis])), 1e-4f);
        const float at = (fromEnd ? size[axis] * (1.0f - amount) : size[axis] * amount) - half[axis];
        edge.normal[axis] = fromEnd ? 1.0f : -1.0f;
        edge.offset = fromEnd ? at : -at;
        atEnd = [](const glm::vec2&) { return true; };
        shows = [](const glm::vec2&) { return true; };
    }
    else
    {
        // Radial: angles from the start direction, clockwise or not, cut into wedges of at most
        // 45 degrees; the wedges on both sides of the end fade across a pixel-wide strip, the
        // one past it reaching up to 45 degrees on.
        const glm::vec2 start = RadialStart(_Image.m_FillOrigin);
        const glm::vec2 side = _Image.m_FillClockwise ? glm::vec2(start.y, -start.x) : glm::vec2(-start.y, start.x);
        // Points ahead of the ray at an angle, in the sense the fill turns, are on the positive side.
        auto ahead = [=](float _Angle) { return -start * std::sin(_Angle) + side * std::cos(_Angle); };
        const float end = amount * 2.0f * c_Pi;
        const float past = end + std::min(0.25f * c_Pi, 2.0f * c_Pi - end);
        const int wedges = std::max(1, static_cast<int>(std::ceil(end / (0.25f * c_Pi))));
        const float step = end / static_cast<float>(wedges);
        for (int wedge = 0; wedge < wedges; ++wedge)
            Split(pieces, ahead(step * static_cast<float>(wedge)), 0.0f);
        Split(pieces, ahead(end), 0.0f);
        Split(pieces, ahead(past), 0.0f);
        edge.normal = -ahead(end);
        auto angle = [=](const glm::vec2& _P)
        {
            const float a = std::atan2(glm::dot(_P, side), glm::dot(_P, start));
            return a < 0.0f ? a + 2.0f * c_Pi : a;
        };
        const float last = end - step;
        atEnd = [=](const glm::vec2& _P) { return angle(_P) >= last; };
        shows = [=](const glm::vec2& _P) { return angle(_P) <= past; };
    }
    Split(pieces, edge.normal, edge.offset + 0.5f * edge.pixel);
    Split(pieces, edge.normal, edge.offset - 0.5f * edge.pixel);
    for (const Piece& piece : pieces)
    {
        const glm::vec2 centre = Centroid(piece.corners);
        if (!shows(centre))
            continue;
        const float into = glm::dot(edge.normal, centre) - edge.offset;
        if (!atEnd(centre) || (piece.inside && into > 0.5f * edge.pixel))
            writer.Add(piece);
        else if (into > -0.5f * edge.pixel)
            writer.Add(piece, edge);
    }
}
} // namespace engine
