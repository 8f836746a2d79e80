/*
 * Builds triangle meshes for simple solids and makes them available by name through JSON
 * descriptions. Each shape function clamps its counts, feeds vertices, quads and flat polygons
 * into a local MeshBuilder, and ends in Finish, which sets the colours and builds the mesh. Curved
 * surfaces go through AddGrid, which samples a callback and splits long strips into several
 * charts. FromDescription looks up a factory by primitive name, lets it pull its parameters
 * through a DescriptionReader that records the keys read and the first error, and caches
 * successful meshes until the GL context is released. Unknown keys can be detected only after the
 * factory has run, so a mesh is built before the description is finally accepted or refused.
 */
#include "engine/render/ProceduralMesh.h"

#include "engine/render/GLContext.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace engine
{
namespace
{
constexpr float c_Pi = glm::pi<float>();

// Last step of each shape function. The mesh is built here, so the geometry has to be in the
// builder before this call.
std::shared_ptr<Mesh> Finish(MeshBuilder& _Builder, const ProceduralMesh::Colors& _Colors, const char* _Name)
{
    _Builder.SetColors(_Colors.bottom, _Colors.top);
    std::shared_ptr<Mesh> mesh = _Builder.Build();
    mesh->SetName(_Name);
    return mesh;
}

// One sample of a parametric surface, as returned by the callbacks given to AddGrid.
struct GridVertex
{
    glm::vec3 position;
    glm::vec3 normal;
    // Position on the unrolled surface, in the same length units as position. AddGrid derives its
    // chart split from differences of these values, so they must be lengths and not 0 to 1
    // fractions.
    glm::vec2 local;
};

// A grid of quads, _Columns by _Rows, whose vertex (i, j) comes from _At. Its chart coordinates
// must grow with i along x and with j along y. A long strip is cut across its length into
// charts about twice as long as wide, which pack far better than one sliver.
void AddGrid(MeshBuilder& _B, int _Columns, int _Rows, const std::function<GridVertex(int, int)>& _At)
{
    // The extents are measured by sampling the far corners, so _At is called more than once for
    // some indices and must give the same answer each time.
    const float width = _At(_Columns, 0).local.x - _At(0, 0).local.x;
    const float height = _At(0, _Rows).local.y - _At(0, 0).local.y;
    // Example: a cylinder side of radius 0.5 and height 1 has width 3.14, and 3.14 / 2 rounds to 2
    // pieces. The upper clamp leaves every piece at least one column; the height test avoids
    // dividing by zero for a flat strip.
    const int pieces = height > 0.0f ? std::clamp(static_cast<int>(std::lround(width / (2.0f * height))), 1, _Columns) : 1;
    for (int piece = 0; piece < pieces; ++piece)
    {
        // Integer division spreads the remainder over the pieces and makes one piece end where the
        // next begins. 24 columns in 5 pieces split at 0, 4, 9, 14, 19 and 24.
        const int first = _Columns * piece / pieces;
        const int last = _Columns * (piece + 1) / pieces;
        _B.BeginChart();
        std::vector<uint32_t> ids;
        // Both bounds are inclusive, so the column on a cut is added once to each neighbouring
        // chart: the two copies share position and normal, which keeps the shading continuous
        // across the cut.
        for (int j = 0; j <= _Rows; ++j)
            for (int i = first; i <= last; ++i)
            {
                const GridVertex v = _At(i, j);
                ids.push_back(_B.AddVertex(v.position, v.normal, v.local));
            }
        // Vertices per row of this piece, one more than its quads. With first 0 and last 12 the
        // stride is 13, and the quad at i = 0, j = 0 uses ids 0, 1, 14 and 13.
        const int stride = last - first + 1;
        for (int j = 0; j < _Rows; ++j)
            for (int i = 0; i < last - first; ++i)
            {
                const uint32_t a = ids[static_cast<size_t>(j * stride + i)];
                _B.AddQuad(a, a + 1, a + static_cast<uint32_t>(stride) + 1, a + static_cast<uint32_t>(stride));
            }
    }
}

// The side of a cylinder (the seam is doubled so its charts unroll).
void AddCylinderSide(MeshBuilder& _B, float _Radius, float _Bottom, float _Top, int _Segments, bool _Inward)
{
    AddGrid(_B, _Segments, 1, [&](int _I, int _J) {
        const float a = 2.0f * c_Pi * static_cast<float>(_I) / static_cast<float>(_Segments);
        const glm::vec3 radial(std::sin(a), 0.0f, std::cos(a));
        const float y = _J == 0 ? _Bottom : _Top;
        // The arc length _Radius * a serves as the chart x, so the unrolled wall keeps its true
        // size. Column 0 and column _Segments coincide in space but lie a full circumference apart
        // in the chart.
        return GridVertex{radial * _Radius + glm::vec3(0.0f, y, 0.0f), _Inward ? -radial : radial,
                          {_Radius * a, y - _Bottom}};
    });
}

// A flat ring (or disc with _Inner 0) at height _Y facing _Up ? +y : -y.
void AddRing(MeshBuilder& _B, float _Outer, float _Inner, float _Y, int _Segments, bool _Up)
{
    // Corner angles use the same formula as AddCylinderSide, starting at +z and turning towards
    // +x. A cap therefore meets the wall's rim only if both get the same _Segments and radius.
    const glm::vec3 normal(0.0f, _Up ? 1.0f : -1.0f, 0.0f);
    if (_Inner <= 0.0f)
    {
        std::vector<glm::vec3> corners;
        for (int i = 0; i < _Segments; ++i)
        {
            const float a = 2.0f * c_Pi * static_cast<float>(i) / static_cast<float>(_Segments);
            corners.emplace_back(_Outer * std::sin(a), _Y, _Outer * std::cos(a));
        }
        _B.AddFlatPolygon(corners, normal);
        return;
    }
    // The ring is flat, so its plane coordinates serve as chart coordinates unchanged, and one
    // chart holds it without a seam.
    _B.BeginChart();
    std::vector<uint32_t> outer;
    std::vector<uint32_t> inner;
    for (int i = 0; i < _Segments; ++i)
    {
        const float a = 2.0f * c_Pi * static_cast<float>(i) / static_cast<float>(_Segments);
        const glm::vec2 d(std::sin(a), std::cos(a));
        outer.push_back(_B.AddVertex({d.x * _Outer, _Y, d.y * _Outer}, normal, d * _Outer));
        inner.push_back(_B.AddVertex({d.x * _Inner, _Y, d.y * _Inner}, normal, d * _Inner));
    }
    for (int i = 0; i < _Segments; ++i)
    {
        // Wraps the last quad back to the first pair of vertices. Unlike the cylinder side, no
        // doubled column is needed, because the chart closes on itself too.
        const int j = (i + 1) % _Segments;
        _B.AddQuad(outer[i], outer[j], inner[j], inner[i]);
    }
}

// An axis-aligned box face: centre, outward normal and the two half axes along it.
void AddBoxFace(MeshBuilder& _B, const glm::vec3& _Centre, const glm::vec3& _Normal, const glm::vec3& _U,
                const glm::vec3& _V)
{
    // The corners run round the rectangle, so neighbours in the list share an edge. _U and _V are
    // half lengths, which makes the face twice as long along each.
    _B.AddFlatPolygon({_Centre - _U - _V, _Centre + _U - _V, _Centre + _U + _V, _Centre - _U + _V}, _Normal);
}
} // namespace

std::shared_ptr<Mesh> ProceduralMesh::Box(const glm::vec3& _Size, const Colors& _Colors)
{
    MeshBuilder b;
    const glm::vec3 h = _Size * 0.5f;
    const glm::vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
    // Opposite faces pass the same half axes, so their corners run in the same order. What tells
    // the two sides apart is the normal.
    AddBoxFace(b, x, {1, 0, 0}, z, y);
    AddBoxFace(b, -x, {-1, 0, 0}, z, y);
    AddBoxFace(b, y, {0, 1, 0}, x, z);
    AddBoxFace(b, -y, {0, -1, 0}, x, z);
    AddBoxFace(b, z, {0, 0, 1}, x, y);
    AddBoxFace(b, -z, {0, 0, -1}, x, y);
    return Finish(b, _Colors, "box");
}

std::shared_ptr<Mesh> ProceduralMesh::Plane(const glm::vec2& _Size, int _Segments, const Colors& _Colors)
{
    const int n = std::max(1, _Segments);
    MeshBuilder b;
    AddGrid(b, n, n, [&](int _I, int _J) {
        // The chart starts at 0 in one corner while the position is shifted by half the size, so
        // the mesh is centred on the origin. With _Size.x 4 and n 2, x takes the values -2, 0 and
        // 2.
        const glm::vec2 local(_Size.x * static_cast<float>(_I) / static_cast<float>(n),
                              _Size.y * static_cast<float>(_J) / static_cast<float>(n));
        return GridVertex{{local.x - _Size.x * 0.5f, 0.0f, local.y - _Size.y * 0.5f}, {0, 1, 0}, local};
    });
    return Finish(b, _Colors, "plane");
}

std::shared_ptr<Mesh> ProceduralMesh::Cylinder(float _Radius, float _Height, int _Segments, const Colors& _Colors)
{
    // Three is the fewest sides that enclose a volume. The same n goes to the wall and both caps
    // so that their rims line up.
    const int n = std::max(3, _Segments);
    MeshBuilder b;
    AddCylinderSide(b, _Radius, -_Height * 0.5f, _Height * 0.5f, n, false);
    AddRing(b, _Radius, 0.0f, _Height * 0.5f, n, true);
    AddRing(b, _Radius, 0.0f, -_Height * 0.5f, n, false);
    return Finish(b, _Colors, "cylinder");
}

std::shared_ptr<Mesh> ProceduralMesh::Sphere(float _Radius, int _Segments, const Colors& _Colors)
{
    const int n = std::max(1, _Segments);
    MeshBuilder b;
    // For each cube face: the direction to its centre, then the two axes along which s and t run.
    const glm::vec3 axes[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                  {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                  {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const auto& face : axes)
        AddGrid(b, n, n, [&](int _I, int _J) {
            // Equal angles across the face keep the texel density nearly even.
            const float s = 2.0f * static_cast<float>(_I) / static_cast<float>(n) - 1.0f;
            const float t = 2.0f * static_cast<float>(_J) / static_cast<float>(n) - 1.0f;
            // At s = 1 the tangent is tan(45°) = 1, the edge of the cube face, and at s = 0.5 it
            // is 0.414, not 0.5, which offsets the stretching near the edges. Neighbouring faces
            // space their shared edge alike, so their border vertices meet as long as they use the
            // same n.
            const glm::vec3 dir = glm::normalize(face[0] + face[1] * std::tan(s * c_Pi * 0.25f) +
                                                 face[2] * std::tan(t * c_Pi * 0.25f));
            // s and t become arc lengths from the face's centre, measured along its middle lines.
            // A face spans a quarter of the circumference both ways, so AddGrid keeps it as a
            // single chart.
            return GridVertex{dir * _Radius, dir, glm::vec2(s, t) * (c_Pi * 0.25f * _Radius)};
        });
    return Finish(b, _Colors, "sphere");
}

std::shared_ptr<Mesh> ProceduralMesh::Ramp(const glm::vec3& _Size, const Colors& _Colors)
{
    MeshBuilder b;
    const glm::vec3 h = _Size * 0.5f;
    const glm::vec3 frontLeft(-h.x, -h.y, -h.z), frontRight(h.x, -h.y, -h.z);
    const glm::vec3 backLeft(-h.x, -h.y, h.z), backRight(h.x, -h.y, h.z);
    const glm::vec3 topLeft(-h.x, h.y, h.z), topRight(h.x, h.y, h.z);
    // The slope climbs along (0, h.y, h.z), and (0, h.z, -h.y) is perpendicular to it, pointing up
    // and towards -z. A cube-sized ramp gets (0, 0.707, -0.707).
    b.AddFlatPolygon({frontLeft, frontRight, topRight, topLeft}, glm::normalize(glm::vec3(0.0f, h.z, -h.y)));
    b.AddFlatPolygon({frontLeft, frontRight, backRight, backLeft}, {0, -1, 0});
    b.AddFlatPolygon({backLeft, backRight, topRight, topLeft}, {0, 0, 1});
    b.AddFlatPolygon({frontRight, backRight, topRight}, {1, 0, 0});
    b.AddFlatPolygon({frontLeft, backLeft, topLeft}, {-1, 0, 0});
    return Finish(b, _Colors, "ramp");
}

std::shared_ptr<Mesh> ProceduralMesh::Stairs(const glm::vec3& _Size, int _Steps, const Colors& _Colors)
{
    const int n = std::max(1, _Steps);
    MeshBuilder b;
    const glm::vec3 h = _Size * 0.5f;
    const float run = _Size.z / static_cast<float>(n);
    const float rise = _Size.y / static_cast<float>(n);
    // Front edge of step _I; _I = n gives the back of the box. stepY works the same way in height,
    // so step i has its tread at stepY(i + 1). For a unit box with 4 steps, step 0 has its tread
    // at y = -0.25 from z = -0.5 to -0.25.
    auto stepZ = [&](int _I) { return -h.z + run * static_cast<float>(_I); };
    auto stepY = [&](int _I) { return -h.y + rise * static_cast<float>(_I); };
    for (int i = 0; i < n; ++i)
    {
        // Riser at the front of step i, then its tread.
        b.AddFlatPolygon({{-h.x, stepY(i), stepZ(i)}, {h.x, stepY(i), stepZ(i)}, {h.x, stepY(i + 1), stepZ(i)},
                          {-h.x, stepY(i + 1), stepZ(i)}},
                         {0, 0, -1});
        b.AddFlatPolygon({{-h.x, stepY(i + 1), stepZ(i)}, {h.x, stepY(i + 1), stepZ(i)},
                          {h.x, stepY(i + 1), stepZ(i + 1)}, {-h.x, stepY(i + 1), stepZ(i + 1)}},
                         {0, 1, 0});
    }
    b.AddFlatPolygon({{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, {0, 0, 1});
    b.AddFlatPolygon({{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}}, {0, -1, 0});
    // Each side is one staircase-shaped chart: a column of the full height under every step.
    for (float side : {-1.0f, 1.0f})
    {
        const glm::vec3 normal(side, 0.0f, 0.0f);
        b.BeginChart();
        for (int i = 0; i < n; ++i)
        {
            const float z0 = stepZ(i), z1 = stepZ(i + 1), top = stepY(i + 1);
            // z and y double as chart coordinates, so the columns stand side by side in the chart
            // as they do in space and do not overlap. Each column has its own four vertices, since
            // neighbours differ in height.
            const uint32_t a = b.AddVertex({side * h.x, -h.y, z0}, normal, {z0, -h.y});
            const uint32_t c = b.AddVertex({side * h.x, -h.y, z1}, normal, {z1, -h.y});
            const uint32_t d = b.AddVertex({side * h.x, top, z1}, normal, {z1, top});
            const uint32_t e = b.AddVertex({side * h.x, top, z0}, normal, {z0, top});
            b.AddQuad(a, c, d, e);
        }
    }
    return Finish(b, _Colors, "stairs");
}

std::shared_ptr<Mesh> ProceduralMesh::Arch(float _Radius, float _Thickness, float _Depth, float _LegHeight,
                                           int _Segments, const Colors& _Colors)
{
    const int n = std::max(2, _Segments);
    const float outer = _Radius;
    // A thickness of at least the radius gives an inner radius of 0 rather than a negative one,
    // which would turn the inner line over to the other side.
    const float inner = std::max(0.0f, _Radius - _Thickness);
    const float legs = std::max(0.0f, _LegHeight);
    // Centred on the bounds: the feet at -height / 2.
    const float shift = -(legs + outer) * 0.5f + legs;
    // Together with shift this centres the arch. For radius 1.5 and legs of 1, shift is -0.25: the
    // feet are at -1 - 0.25 = -1.25 and the top is at 1.5 - 0.25 = 1.25.
    const float hz = _Depth * 0.5f;

    // The profile from the right foot over the top to the left foot: points and outward
    // directions of the outer line (the inner line uses the same directions).
    std::vector<glm::vec2> directions;
    // How far each profile point lies below the arc, as a value of 0 or -legs. It runs parallel to
    // directions, so an entry added to one must be added to the other.
    std::vector<float> drops;
    if (legs > 0.0f)
    {
        // The foot has the same direction as the arc's first point, so the two form the vertical
        // leg. The arc is vertical there as well, so sharing the normal gives a smooth join.
        // Without legs the extra points are left out, as they would make quads of zero length.
        directions.emplace_back(1.0f, 0.0f);
        drops.push_back(-legs);
    }
    for (int i = 0; i <= n; ++i)
    {
        const float a = c_Pi * static_cast<float>(i) / static_cast<float>(n);
        directions.emplace_back(std::cos(a), std::sin(a));
        drops.push_back(0.0f);
    }
    if (legs > 0.0f)
    {
        directions.emplace_back(-1.0f, 0.0f);
        drops.push_back(-legs);
    }
    // Only the direction is scaled by the radius. The drop is the same for both lines, so the
    // outer and inner ends of a foot are level.
    auto point = [&](size_t _I, float _R) {
        return glm::vec2(directions[_I].x * _R, directions[_I].y * _R + drops[_I] + shift);
    };

    MeshBuilder b;
    for (float r : {outer, inner})
    {
        const float sign = r == outer ? 1.0f : -1.0f;
        // Running length of the profile along its straight pieces, used as chart x. It is
        // recomputed for each radius because the inner line is shorter than the outer one.
        std::vector<float> along(directions.size(), 0.0f);
        for (size_t i = 1; i < directions.size(); ++i)
            along[i] = along[i - 1] + glm::distance(point(i, r), point(i - 1, r));
        AddGrid(b, static_cast<int>(directions.size()) - 1, 1, [&](int _I, int _J) {
            const glm::vec2 p = point(static_cast<size_t>(_I), r);
            // The normal follows the profile direction and is negated for the inner surface, which
            // faces the opening. The added 0 for z keeps it in the plane of the arch.
            return GridVertex{{p.x, p.y, _J == 0 ? -hz : hz}, glm::vec3(directions[static_cast<size_t>(_I)], 0.0f) * sign,
                              {along[static_cast<size_t>(_I)], _J == 0 ? 0.0f : _Depth}};
        });
    }
    for (float z : {-hz, hz})
    {
        const glm::vec3 normal(0.0f, 0.0f, z < 0.0f ? -1.0f : 1.0f);
        b.BeginChart();
        std::vector<uint32_t> outerIds;
        std::vector<uint32_t> innerIds;
        for (size_t i = 0; i < directions.size(); ++i)
        {
            // Outer and inner points are paired by index, which lets the band between them be
            // filled with one quad per profile step. Both faces use the same chart coordinates but
            // begin separate charts.
            const glm::vec2 o = point(i, outer), in = point(i, inner);
            outerIds.push_back(b.AddVertex({o.x, o.y, z}, normal, o));
            innerIds.push_back(b.AddVertex({in.x, in.y, z}, normal, in));
        }
        for (size_t i = 0; i + 1 < directions.size(); ++i)
            b.AddQuad(outerIds[i], outerIds[i + 1], innerIds[i + 1], innerIds[i]);
    }
    // The two feet.
    for (size_t end : {size_t{0}, directions.size() - 1})
    {
        // The first and last profile points are the feet with legs, or the ends of the arc without
        // them. Either way the gap between the two lines is closed by a face looking down.
        const glm::vec2 o = point(end, outer), in = point(end, inner);
        b.AddFlatPolygon({{o.x, o.y, -hz}, {in.x, in.y, -hz}, {in.x, in.y, hz}, {o.x, o.y, hz}}, {0, -1, 0});
    }
    return Finish(b, _Colors, "arch");
}

std::shared_ptr<Mesh> ProceduralMesh::Torus(float _Radius, float _Tube, int _Segments, int _TubeSegments,
                                            const Colors& _Colors)
{
    const int n = std::max(3, _Segments);
    // A multiple of four, so the outer and inner halves split on rings of vertices.
    const int m = std::max(4, (_TubeSegments + 3) / 4 * 4);
    MeshBuilder b;
    // The outer and inner halves of the tube apart, each unrolled at its mean radius so the
    // texel density stays near even around the tube.
    for (int half = 0; half < 2; ++half)
    {
        // The distance from the axis is _Radius + _Tube * cos(theta), and the mean of the cosine
        // over the outer half is 2 / pi, or about 0.64. With radius 1 and tube 0.25 the halves
        // unroll at 1.16 and 0.84.
        const float meanRadius = _Radius + (half == 0 ? 1.0f : -1.0f) * _Tube * 2.0f / c_Pi;
        // With m = 12 the outer half covers rings -3 to 3, that is -90 to 90 degrees, and the
        // inner half 3 to 9. The top and bottom rings appear in both halves, because each needs
        // its own chart coordinates.
        const int first = half == 0 ? -m / 4 : m / 4;
        AddGrid(b, n, m / 2, [&](int _I, int _J) {
            // Tube angle 0 at the outer equator.
            const float theta = 2.0f * c_Pi * static_cast<float>(first + _J) / static_cast<float>(m);
            const float phi = 2.0f * c_Pi * static_cast<float>(_I) / static_cast<float>(n);
            const glm::vec3 radial(std::sin(phi), 0.0f, std::cos(phi));
            const glm::vec3 normal = radial * std::cos(theta) + glm::vec3(0.0f, std::sin(theta), 0.0f);
            return GridVertex{radial * _Radius + normal * _Tube, normal, {phi * meanRadius, theta * _Tube}};
        });
    }
    return Finish(b, _Colors, "torus");
}

std::shared_ptr<Mesh> ProceduralMesh::Pipe(float _OuterRadius, float _InnerRadius, float _Height, int _Segments,
                                           const Colors& _Colors)
{
    const int n = std::max(3, _Segments);
    // An inner radius of 0 turns the pipe into a solid cylinder: the inner wall is skipped and
    // AddRing makes full discs. The clamp also keeps the hole from being wider than the pipe.
    const float inner = std::clamp(_InnerRadius, 0.0f, _OuterRadius);
    MeshBuilder b;
    AddCylinderSide(b, _OuterRadius, -_Height * 0.5f, _Height * 0.5f, n, false);
    if (inner > 0.0f)
        AddCylinderSide(b, inner, -_Height * 0.5f, _Height * 0.5f, n, true);
    AddRing(b, _OuterRadius, inner, _Height * 0.5f, n, true);
    AddRing(b, _OuterRadius, inner, -_Height * 0.5f, n, false);
    return Finish(b, _Colors, "pipe");
}
namespace
{
// Reads the keys of one description, refusing unknown ones so a misspelt key is not ignored.
class DescriptionReader
{
public:
    // Keeps references to both arguments, so they must outlive the reader. The error string must
    // start out empty, since Ok and Fail treat any text in it as an earlier failure.
    DescriptionReader(const nlohmann::json& _J, std::string& _Error) : m_J(_J), m_Error(_Error) {}

    // A failed read does not stop the caller: a value that is not a number gives the default,
    // while a number out of range is recorded as an error and still returned. Callers must check
    // Ok before using what they built.
    float Positive(const char* _Key, float _Default)
    {
        m_Known.push_back(_Key);
        if (!m_J.contains(_Key))
            return _Default;
        // The lookup on a const object requires the key to exist, which is why contains is tested
        // first here and in the other readers.
        const nlohmann::json& v = m_J[_Key];
        if (!v.is_number() || v.get<float>() <= 0.0f)
            Fail(std::string("\"") + _Key + "\" must be a positive number");
        return v.is_number() ? v.get<float>() : _Default;
    }
    float NonNegative(const char* _Key, float _Default)
    {
        m_Known.push_back(_Key);
        if (!m_J.contains(_Key))
            return _Default;
        const nlohmann::json& v = m_J[_Key];
        if (!v.is_number() || v.get<float>() < 0.0f)
            Fail(std::string("\"") + _Key + "\" must be a number of at least 0");
        return v.is_number() ? v.get<float>() : _Default;
    }
    int Count(const char* _Key, int _Default, int _Min, int _Max)
    {
        m_Known.push_back(_Key);
        if (!m_J.contains(_Key))
            return _Default;
        const nlohmann::json& v = m_J[_Key];
        if (!v.is_number_integer() || v.get<int>() < _Min || v.get<int>() > _Max)
        {
            Fail(std::string("\"") + _Key + "\" must be an integer from " + std::to_string(_Min) + " to " +
                 std::to_string(_Max));
            // Returns the default instead of the refused number, so a count far over _Max cannot
            // blow up the mesh that is still built before the error is acted on.
            return _Default;
        }
        return v.get<int>();
    }
    template <int N>
    glm::vec<N, float> Size(const char* _Key, const glm::vec<N, float>& _Default)
    {
        m_Known.push_back(_Key);
        if (!m_J.contains(_Key))
            return _Default;
        const nlohmann::json& v = m_J[_Key];
        glm::vec<N, float> size = _Default;
        bool ok = v.is_array() && v.size() == static_cast<size_t>(N);
        // Stops at the first bad element, leaving the rest at their defaults. [2, -1, 3] with a
        // default of 1 yields (2, 1, 1) and an error.
        for (int i = 0; ok && i < N; ++i)
        {
            ok = v[static_cast<size_t>(i)].is_number() && v[static_cast<size_t>(i)].get<float>() > 0.0f;
            if (ok)
                size[i] = v[static_cast<size_t>(i)].get<float>();
        }
        if (!ok)
            Fail(std::string("\"") + _Key + "\" must be an array of " + std::to_string(N) + " positive numbers");
        return size;
    }
    // Accepts a hex string, where the alpha pair is optional, or an array. Array numbers are taken
    // as they are, without a range check.
    glm::vec4 Color(const char* _Key, const glm::vec4& _Default)
    {
        m_Known.push_back(_Key);
        if (!m_J.contains(_Key))
            return _Default;
        const nlohmann::json& v = m_J[_Key];
        glm::vec4 color = _Default;
        if (v.is_string())
        {
            const std::string text = v.get<std::string>();
            if ((text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos)
            {
                // "#FF8000" gives 1.0, 0.502 and 0.0; for i = 3 the offset 7 is past the end, so
                // alpha becomes 1. The digits were checked above, so stoi has a valid pair to
                // parse.
                for (int i = 0; i < 4; ++i)
                    color[i] = 1 + 2 * i < static_cast<int>(text.size())
                                   ? static_cast<float>(std::stoi(text.substr(static_cast<size_t>(1 + 2 * i), 2), nullptr, 16)) / 255.0f
                                   : 1.0f;
                return color;
            }
        }
        else if (v.is_array() && (v.size() == 3 || v.size() == 4))
        {
            bool ok = true;
            for (size_t i = 0; i < v.size(); ++i)
                ok = ok && v[i].is_number();
            if (ok)
            {
                // With three numbers the alpha stays that of _Default. For "bottomColor" this is
                // the alpha of "color", whereas a six-digit string sets it to 1.
                for (size_t i = 0; i < v.size(); ++i)
                    color[static_cast<int>(i)] = v[i].get<float>();
                return color;
            }
        }
        Fail(std::string("\"") + _Key + "\" must be a colour \"#RRGGBB\" or an array of 3 or 4 numbers");
        return _Default;
    }
    void Fail(const std::string& _What)
    {
        // The first problem found is kept, so the order in which keys are read decides which one
        // is reported.
        if (m_Error.empty())
            m_Error = _What;
    }
    // After every key was read: names the first key no reader asked for.
    void CheckUnknown()
    {
        // Works from the list that the reads filled, so a factory must read each of its keys
        // unconditionally: a key skipped on some path would be reported as unknown. "primitive" is
        // exempt because FromDescription reads it itself, having checked that it is a string.
        for (const auto& [key, value] : m_J.items())
            if (key != "primitive" && std::find(m_Known.begin(), m_Known.end(), key) == m_Known.end())
            {
                Fail("unknown key \"" + key + "\" for the primitive \"" + m_J["primitive"].get<std::string>() + "\"");
                return;
            }
    }
    bool Ok() const { return m_Error.empty(); }

private:
    const nlohmann::json& m_J;
    std::string& m_Error;
    // Keys asked for so far, whether or not the description contains them.
    std::vector<std::string> m_Known;
};

using Factory = std::function<std::shared_ptr<Mesh>(DescriptionReader&, const ProceduralMesh::Colors&)>;

// The table is made on the first call and shared afterwards. Each factory reads its parameters and
// passes them on; a new primitive needs an entry here to be reachable from a description.
const std::map<std::string, Factory>& Factories()
{
    static const std::map<std::string, Factory> s_Factories = {
        {"box", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             return ProceduralMesh::Box(_R.Size<3>("size", glm::vec3(1.0f)), _C);
         }},
        {"plane", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             const glm::vec2 size = _R.Size<2>("size", glm::vec2(1.0f));
             return ProceduralMesh::Plane(size, _R.Count("segments", 1, 1, 256), _C);
         }},
        {"cylinder", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             // Reading into locals fixes the order of the reads, and so which error comes first;
             // C++ leaves the order of evaluating function arguments open.
             const float radius = _R.Positive("radius", 0.5f);
             const float height = _R.Positive("height", 1.0f);
             return ProceduralMesh::Cylinder(radius, height, _R.Count("segments", 24, 3, 256), _C);
         }},
        {"sphere", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             const float radius = _R.Positive("radius", 0.5f);
             return ProceduralMesh::Sphere(radius, _R.Count("segments", 8, 1, 64), _C);
         }},
        {"ramp", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             return ProceduralMesh::Ramp(_R.Size<3>("size", glm::vec3(1.0f)), _C);
         }},
        {"wedge", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             // Same shape as "ramp", but the name is part of the cache key, so the two do not
             // share a mesh.
             return ProceduralMesh::Ramp(_R.Size<3>("size", glm::vec3(1.0f)), _C);
         }},
        {"stairs", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             const glm::vec3 size = _R.Size<3>("size", glm::vec3(1.0f));
             return ProceduralMesh::Stairs(size, _R.Count("steps", 4, 1, 64), _C);
         }},
        {"arch", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             const float radius = _R.Positive("radius", 1.5f);
             const float thickness = _R.Positive("thickness", 0.5f);
             const float depth = _R.Positive("depth", 1.0f);
             const float legs = _R.NonNegative("legHeight", 0.0f);
             const int segments = _R.Count("segments", 16, 2, 256);
             // Defaults take part in this check: {"primitive": "arch", "radius": 0.4} is refused
             // because the thickness stays 0.5. Arch still runs afterwards, and its result is
             // dropped by FromDescription.
             if (thickness >= radius)
                 _R.Fail("\"thickness\" must be less than \"radius\"");
             return ProceduralMesh::Arch(radius, thickness, depth, legs, segments, _C);
         }},
        {"torus", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             const float radius = _R.Positive("radius", 1.0f);
             const float tube = _R.Positive("tube", 0.25f);
             const int segments = _R.Count("segments", 24, 3, 256);
             const int tubeSegments = _R.Count("tubeSegments", 12, 4, 256);
             // A tube as wide as the radius would close the hole and run the surface into itself.
             if (tube >= radius)
                 _R.Fail("\"tube\" must be less than \"radius\"");
             return ProceduralMesh::Torus(radius, tube, segments, tubeSegments, _C);
         }},
        {"pipe", [](DescriptionReader& _R, const ProceduralMesh::Colors& _C) {
             const float outer = _R.Positive("outerRadius", 0.5f);
             // Must be above 0 here, so the solid case that Pipe handles is not reachable through
             // a description.
             const float inner = _R.Positive("innerRadius", 0.4f);
             const float height = _R.Positive("height", 1.0f);
             const int segments = _R.Count("segments", 24, 3, 256);
             if (inner >= outer)
                 _R.Fail("\"innerRadius\" must be less than \"outerRadius\"");
             return ProceduralMesh::Pipe(outer, inner, height, segments, _C);
         }},
    };
    return s_Factories;
}
} // namespace

std::vector<std::string> ProceduralMesh::GetPrimitiveNames()
{
    // The map is ordered by key, so the names come out alphabetically.
    std::vector<std::string> names;
    for (const auto& [name, factory] : Factories())
        names.push_back(name);
    return names;
}

std::shared_ptr<const Mesh> ProceduralMesh::FromDescription(const nlohmann::json& _Description, std::string& _Error)
{
    // Clears a message left from an earlier call, which would otherwise make the reader count as
    // failed from the start.
    _Error.clear();
    if (!_Description.is_object() || !_Description.contains("primitive") || !_Description["primitive"].is_string())
    {
        _Error = "expected a mesh description {\"primitive\": \"box\", ...}";
        return nullptr;
    }
    const std::string primitive = _Description["primitive"].get<std::string>();
    const auto factory = Factories().find(primitive);
    if (factory == Factories().end())
    {
        std::string known;
        for (const std::string& name : GetPrimitiveNames())
            known += (known.empty() ? "" : ", ") + name;
        _Error = "unknown primitive \"" + primitive + "\" (one of: " + known + ")";
        return nullptr;
    }

    // Same description, same mesh: level blocks of one shape share their buffers.
    static std::map<std::string, std::shared_ptr<const Mesh>> s_Cache;
    // Registered once, on the first call that gets this far. The cache holds strong references, so
    // without this its meshes would outlive the context; meshes still held elsewhere are not
    // destroyed by the clear.
    static const Subscription s_Release = GLContext::onRelease.Listen([] { s_Cache.clear(); });
    // The dump lists object keys in sorted order, so the order in which they were written does not
    // matter. Spelling out a default does: {"primitive": "box"} and the same with "size": [1, 1,
    // 1] are cached apart.
    const std::string key = _Description.dump();
    if (const auto cached = s_Cache.find(key); cached != s_Cache.end())
        return cached->second;

    DescriptionReader reader(_Description, _Error);
    Colors colors;
    // Colours are read before the factory runs, so a bad colour is reported ahead of a bad size.
    // Without "bottomColor" both ends are equal and the mesh has one flat colour.
    colors.top = reader.Color("color", glm::vec4(1.0f));
    colors.bottom = reader.Color("bottomColor", colors.top);
    std::shared_ptr<Mesh> mesh = factory->second(reader, colors);
    // Has to follow the factory, whose reads tell the reader which keys are known.
    reader.CheckUnknown();
    if (!reader.Ok())
        return nullptr;
    // Reached only without errors, so a bad description is not cached and reports its error again
    // on each call.
    s_Cache[key] = mesh;
    return mesh;
}
} // namespace engine
