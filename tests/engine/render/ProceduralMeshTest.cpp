/*
 * Builds each primitive from its JSON description and checks the mesh: its uv2 layout, texel
 * density, winding, vertex arrays, sizes, colours and error texts. The helpers at the top do plane
 * geometry on uv2 triangles; Uv2Triangles groups them into charts, and OverlapArea and Gap then
 * compare them in pairs. Primitives holds the shared list of shapes that the layout and winding
 * tests loop over, and Make turns a description into a mesh or records a failure. The last test
 * feeds sizes straight to the chart packer, without a mesh.
 */
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ProceduralMesh.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <map>
#include <numeric>

using namespace engine;
using nlohmann::json;

namespace
{
// A triangle in uv2 space. chart stays -1 until Uv2Triangles numbers it.
struct Triangle
{
    glm::vec2 p[3];
    int chart = -1;
};

// The z part of the 3D cross product: positive when _B lies counter-clockwise of _A, as (1, 0) and
// (0, 1) give 1.
float Cross(const glm::vec2& _A, const glm::vec2& _B) { return _A.x * _B.y - _A.y * _B.x; }

// Shoelace formula, closing the polygon by wrapping the last point to the first. Counter-clockwise
// order gives a positive area and clockwise a negative one: (0, 0), (1, 0), (0, 1) gives 0.5. An
// empty polygon gives 0.
float SignedArea(const std::vector<glm::vec2>& _Polygon)
{
    float area = 0.0f;
    for (size_t i = 0; i < _Polygon.size(); ++i)
        area += Cross(_Polygon[i], _Polygon[(i + 1) % _Polygon.size()]);
    return 0.5f * area;
}

// Area of the intersection of two triangles (Sutherland-Hodgman clipping of one by the other).
float OverlapArea(const Triangle& _A, const Triangle& _B)
{
    // The inside test below keeps what lies left of an edge, which is right for a
    // counter-clockwise clip triangle. A clockwise one would have its own interior rejected, so
    // two corners are swapped first.
    std::vector<glm::vec2> clip(_B.p, _B.p + 3);
    if (SignedArea(clip) < 0.0f)
        std::swap(clip[1], clip[2]);
    std::vector<glm::vec2> poly(_A.p, _A.p + 3);
    // Each pass cuts the polygon left by the previous one along one edge of the clip triangle.
    // Once nothing is left there is no more to cut.
    for (int e = 0; e < 3 && !poly.empty(); ++e)
    {
        const glm::vec2 a = clip[static_cast<size_t>(e)], b = clip[static_cast<size_t>((e + 1) % 3)];
        // Points exactly on the edge count as inside, so triangles that share an edge leave a
        // sliver of zero area rather than a special case.
        auto inside = [&](const glm::vec2& _P) { return Cross(b - a, _P - a) >= 0.0f; };
        std::vector<glm::vec2> out;
        for (size_t i = 0; i < poly.size(); ++i)
        {
            const glm::vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
            if (inside(p))
                out.push_back(p);
            if (inside(p) != inside(q))
            {
                // Solves for the point of p to q that lies on the line through a and b. With a =
                // (0, 0), b = (1, 0), p = (0, 1) and q = (0, -1), t = -1 / -2 = 0.5, the origin.
                // The divisor is not zero because p and q lie on different sides.
                const float t = Cross(b - a, a - p) / Cross(b - a, q - p);
                out.push_back(p + (q - p) * t);
            }
        }
        poly = std::move(out);
    }
    return poly.size() < 3 ? 0.0f : std::abs(SignedArea(poly));
}

// Projects the point onto the line and clamps to the segment's ends. For (3, 6) and the segment
// (0, 0) to (0, 2), t = 12 / 4 = 3 is cut to 1, the nearest point is (0, 2) and the distance is 5.
// A segment of no length uses t = 0, which avoids a division by zero.
float PointSegment(const glm::vec2& _P, const glm::vec2& _A, const glm::vec2& _B)
{
    const glm::vec2 ab = _B - _A;
    const float t = glm::dot(ab, ab) > 0.0f ? glm::clamp(glm::dot(_P - _A, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::distance(_P, _A + ab * t);
}

// Gap between two triangles that do not intersect.
float Gap(const Triangle& _A, const Triangle& _B)
{
    // The closest points of two separate triangles always include a corner of one of them, so
    // measuring corners against edges in both directions is enough.
    float gap = 1e9f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            gap = std::min(gap, PointSegment(_A.p[i], _B.p[j], _B.p[(j + 1) % 3]));
            gap = std::min(gap, PointSegment(_B.p[i], _A.p[j], _A.p[(j + 1) % 3]));
        }
    return gap;
}

// The uv2 triangles, with charts found as the pieces connected through shared uv2 points.
std::vector<Triangle> Uv2Triangles(const Mesh& _Mesh, int& _ChartCount)
{
    const auto& uv2 = _Mesh.GetUV2();
    const auto& indices = _Mesh.GetTriangles(0);
    std::map<std::pair<long, long>, int> pointIds;
    auto pointOf = [&](uint32_t _V) {
        // Rounding to steps of 1e-5 makes corners with tiny float differences the same point, and
        // whole numbers can be compared exactly as map keys.
        const std::pair<long, long> key(std::lround(uv2[_V].x * 1e5), std::lround(uv2[_V].y * 1e5));
        // emplace keeps the id of a point already known; a new one gets the current map size, so
        // ids run 0, 1, 2 without gaps.
        return pointIds.emplace(key, static_cast<int>(pointIds.size())).first->second;
    };
    std::vector<int> parent(indices.size(), 0);
    std::iota(parent.begin(), parent.end(), 0);
    // Root lookup of a union-find that shortens the path as it returns. It holds parent by
    // reference, so it works on whatever parent contains when called.
    std::function<int(int)> find = [&](int _X) { return parent[_X] == _X ? _X : parent[_X] = find(parent[_X]); };
    std::vector<std::array<int, 3>> points;
    for (size_t t = 0; t < indices.size() / 3; ++t)
        points.push_back({pointOf(indices[3 * t]), pointOf(indices[3 * t + 1]), pointOf(indices[3 * t + 2])});
    // The sets are joined over points, not indices, and the number of points is known only once
    // the loop above has numbered them.
    std::vector<int> pointParent(pointIds.size());
    std::iota(pointParent.begin(), pointParent.end(), 0);
    parent = pointParent;
    for (const auto& tri : points)
    {
        // The corners of a triangle belong together, and a corner shared with another triangle
        // links the two into one chart.
        parent[find(tri[1])] = find(tri[0]);
        parent[find(tri[2])] = find(tri[0]);
    }
    std::map<int, int> chartIds;
    std::vector<Triangle> triangles;
    for (size_t t = 0; t < points.size(); ++t)
    {
        Triangle triangle;
        for (int k = 0; k < 3; ++k)
            triangle.p[k] = uv2[indices[3 * t + static_cast<size_t>(k)]];
        // One corner is enough, since its triangle's corners have the same root by now. Roots are
        // scattered ids, so they are renumbered from 0 in order of appearance for use as array
        // indices.
        triangle.chart = chartIds.emplace(find(points[t][0]), static_cast<int>(chartIds.size())).first->second;
        triangles.push_back(triangle);
    }
    _ChartCount = static_cast<int>(chartIds.size());
    return triangles;
}

struct Primitive
{
    const char* name;
    json description;
    // True where the mean of the vertices lies strictly inside the shape, which the winding test
    // needs. The plane is false: its mean lies in its own surface.
    bool convex;
};

const std::vector<Primitive>& Primitives()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Primitive> s_All = {
        {"box", {{"primitive", "box"}, {"size", {2, 1, 3}}}, true},
        {"plane", {{"primitive", "plane"}, {"size", {4, 2}}, {"segments", 3}}, false},
        {"cylinder", {{"primitive", "cylinder"}, {"radius", 0.5}, {"height", 2}}, true},
        {"sphere", {{"primitive", "sphere"}, {"radius", 1.5}}, true},
        {"ramp", {{"primitive", "ramp"}, {"size", {2, 1, 4}}}, true},
        {"stairs", {{"primitive", "stairs"}, {"size", {2, 1.5, 3}}, {"steps", 5}}, false},
        {"arch", {{"primitive", "arch"}, {"radius", 2}, {"thickness", 0.5}, {"depth", 1}, {"legHeight", 1}}, false},
        {"torus", {{"primitive", "torus"}, {"radius", 1.5}, {"tube", 0.4}}, false},
        {"pipe", {{"primitive", "pipe"}, {"outerRadius", 1}, {"innerRadius", 0.8}, {"height", 2}}, false},
    };
    return s_All;
}

// Uses EXPECT because an ASSERT cannot return from a function with a value. Callers that read the
// mesh have to check it for null themselves.
std::shared_ptr<const Mesh> Make(const json& _Description)
{
    std::string error;
    std::shared_ptr<const Mesh> mesh = ProceduralMesh::FromDescription(_Description, error);
    EXPECT_TRUE(mesh) << _Description.dump() << ": " << error;
    return mesh;
}
} // namespace

TEST(ProceduralMeshTest, EveryFaceOwnsItsTexelsWithPaddingInsideTheUnitSquare)
{
    const float padding = MeshBuilder::c_Padding;
    for (const Primitive& primitive : Primitives())
    {
        SCOPED_TRACE(primitive.name);
        const std::shared_ptr<const Mesh> mesh = Make(primitive.description);
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->GetUV2().size(), mesh->GetVertexCount());
        for (const glm::vec2& uv : mesh->GetUV2())
        {
            ASSERT_GE(std::min(uv.x, uv.y), padding - 1e-5f);
            ASSERT_LE(std::max(uv.x, uv.y), 1.0f - padding + 1e-5f);
        }
        int charts = 0;
        const std::vector<Triangle> triangles = Uv2Triangles(*mesh, charts);
        EXPECT_GE(charts, 1);
        // Sum of triangle areas in the unit square. It equals the covered share of the texture
        // because the loop rules out real overlaps.
        float used = 0.0f;
        for (size_t i = 0; i < triangles.size(); ++i)
        {
            used += std::abs(SignedArea({triangles[i].p[0], triangles[i].p[1], triangles[i].p[2]}));
            for (size_t j = i + 1; j < triangles.size(); ++j)
            {
                // Neighbours on a chart touch along edges: only a real share of area counts.
                const float overlap = OverlapArea(triangles[i], triangles[j]);
                const float smaller = std::min(std::abs(SignedArea({triangles[i].p[0], triangles[i].p[1], triangles[i].p[2]})),
                                               std::abs(SignedArea({triangles[j].p[0], triangles[j].p[1], triangles[j].p[2]})));
                // The allowance scales with the smaller triangle: an area of 0.01 permits 1e-5.
                // The tiny constant covers triangles with almost no area of their own.
                ASSERT_LE(overlap, 1e-3f * smaller + 1e-9f) << "triangles " << i << " and " << j << " overlap in uv2";
                // Triangles of one chart may touch, so the padding is required just between
                // different charts.
                if (triangles[i].chart != triangles[j].chart)
                {
                    ASSERT_GE(Gap(triangles[i], triangles[j]), padding - 1e-5f)
                        << "charts " << triangles[i].chart << " and " << triangles[j].chart << " are too close";
                }
            }
        }
        // The layout is not wasteful: a good part of the texture is surface.
        EXPECT_GT(used, 0.3f);
    }
}

TEST(ProceduralMeshTest, TexelDensityIsRoughlyEvenAcrossFaces)
{
    for (const Primitive& primitive : Primitives())
    {
        SCOPED_TRACE(primitive.name);
        const std::shared_ptr<const Mesh> mesh = Make(primitive.description);
        ASSERT_TRUE(mesh);
        int charts = 0;
        const std::vector<Triangle> triangles = Uv2Triangles(*mesh, charts);
        std::vector<float> uvArea(static_cast<size_t>(charts), 0.0f), worldArea(static_cast<size_t>(charts), 0.0f);
        const auto& positions = mesh->GetVertices();
        const auto& indices = mesh->GetTriangles(0);
        for (size_t t = 0; t < triangles.size(); ++t)
        {
            // Uv2Triangles keeps the order of the index list, so triangle t there and indices 3t
            // to 3t + 2 here are the same face.
            const glm::vec3 a = positions[indices[3 * t]], b = positions[indices[3 * t + 1]], c = positions[indices[3 * t + 2]];
            worldArea[static_cast<size_t>(triangles[t].chart)] += 0.5f * glm::length(glm::cross(b - a, c - a));
            uvArea[static_cast<size_t>(triangles[t].chart)] +=
                std::abs(SignedArea({triangles[t].p[0], triangles[t].p[1], triangles[t].p[2]}));
        }
        float low = 1e9f, high = 0.0f;
        for (size_t c = 0; c < uvArea.size(); ++c)
        {
            // Guards the divisions below against a chart without surface.
            ASSERT_GT(worldArea[c], 0.0f);
            low = std::min(low, uvArea[c] / worldArea[c]);
            high = std::max(high, uvArea[c] / worldArea[c]);
        }
        // Areas are compared, so a ratio of 1.6 means lengths differ by a factor of about 1.26.
        EXPECT_LT(high / low, 1.6f) << "texels per square unit differ too much between faces";
    }
}

TEST(ProceduralMeshTest, TrianglesFaceOutwardsAndCarryEveryVertexArray)
{
    for (const Primitive& primitive : Primitives())
    {
        SCOPED_TRACE(primitive.name);
        const std::shared_ptr<const Mesh> mesh = Make(primitive.description);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->GetNormals().size(), mesh->GetVertexCount());
        EXPECT_EQ(mesh->GetUV().size(), mesh->GetVertexCount());
        EXPECT_EQ(mesh->GetColors().size(), mesh->GetVertexCount());
        // Centred on its bounds.
        EXPECT_NEAR(glm::length(mesh->GetBounds().center), 0.0f, 1e-4f);
        const auto& p = mesh->GetVertices();
        const auto& n = mesh->GetNormals();
        const auto& indices = mesh->GetTriangles(0);
        ASSERT_FALSE(indices.empty());
        // A point inside every convex primitive.
        glm::vec3 inside(0.0f);
        // The mean of a convex shape's vertices lies within it. Dividing each point first gives
        // the mean without a second pass.
        for (const glm::vec3& point : p)
            inside += point / static_cast<float>(p.size());
        for (size_t t = 0; t < indices.size(); t += 3)
        {
            const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
            // A triangle with hardly any area has no dependable direction, so it cannot be judged.
            if (glm::length(face) < 1e-8f)
                continue;
            // The face direction follows from the index order, the vertex normals are stored
            // apart; a positive dot product means that the two agree.
            ASSERT_GT(glm::dot(face, n[a] + n[b] + n[c]), 0.0f) << "triangle " << t / 3 << " is wound against its normals";
            if (primitive.convex)
            {
                // From an inner point to the triangle's centre is outwards, so the face has to
                // point the same way.
                ASSERT_GT(glm::dot(face, (p[a] + p[b] + p[c]) / 3.0f - inside), 0.0f) << "triangle " << t / 3 << " faces inwards";
            }
        }
    }
}

TEST(ProceduralMeshTest, SizesAndColoursFollowTheDescription)
{
    const std::shared_ptr<const Mesh> box = Make({{"primitive", "box"}, {"size", {2, 1, 4}}, {"color", "#FF0000"},
                                                  {"bottomColor", "#000000"}});
    ASSERT_TRUE(box);
    EXPECT_NEAR(glm::distance(box->GetBounds().GetSize(), glm::vec3(2, 1, 4)), 0.0f, 1e-5f);
    for (size_t i = 0; i < box->GetVertexCount(); ++i)
    {
        // The box is centred, so its vertices have y = 0.5 or -0.5: the upper ones take "color"
        // and the lower ones "bottomColor".
        const float expectedRed = box->GetVertices()[i].y > 0.0f ? 1.0f : 0.0f;
        EXPECT_NEAR(box->GetColors()[i].r, expectedRed, 1e-5f);
    }
    const std::shared_ptr<const Mesh> arch = Make({{"primitive", "arch"}, {"radius", 2}, {"legHeight", 1}, {"depth", 0.5}});
    ASSERT_TRUE(arch);
    // The width is twice the radius, 4, and the height is the leg plus the radius, 1 + 2 = 3, so
    // the radius is measured to the outer edge.
    EXPECT_NEAR(glm::distance(arch->GetBounds().GetSize(), glm::vec3(4, 3, 0.5)), 0.0f, 1e-4f);
    // One description, one shared mesh.
    EXPECT_EQ(Make({{"primitive", "box"}, {"size", {2, 1, 4}}, {"color", "#FF0000"}, {"bottomColor", "#000000"}}), box);
}

TEST(ProceduralMeshTest, BadDescriptionsNameTheFault)
{
    // Each text is a fragment of the message, not the whole. The pipe case gives no outer radius,
    // so it relies on the default being no larger than 0.6.
    const std::vector<std::pair<json, std::string>> cases = {
        {json("box"), "expected a mesh description"},
        {{{"primitive", "cube"}}, "unknown primitive \"cube\""},
        {{{"primitive", "box"}, {"size", {1, 2}}}, "\"size\" must be an array of 3 positive numbers"},
        {{{"primitive", "box"}, {"size", {1, -2, 1}}}, "\"size\""},
        {{{"primitive", "box"}, {"sise", {1, 1, 1}}}, "unknown key \"sise\""},
        {{{"primitive", "sphere"}, {"radius", 0}}, "\"radius\" must be a positive number"},
        {{{"primitive", "cylinder"}, {"segments", 2}}, "\"segments\" must be an integer from 3"},
        {{{"primitive", "pipe"}, {"innerRadius", 0.6}}, "\"innerRadius\" must be less than"},
        {{{"primitive", "torus"}, {"color", "blue"}}, "\"color\" must be a colour"},
    };
    for (const auto& [description, expected] : cases)
    {
        std::string error;
        EXPECT_FALSE(ProceduralMesh::FromDescription(description, error)) << description.dump();
        EXPECT_NE(error.find(expected), std::string::npos) << description.dump() << " gave: " << error;
    }
}

TEST(ProceduralMeshTest, PackingScalesAllChartsAlikeAndKeepsThemApart)
{
    // Many thin charts and one large one: every chart at the same scale, none overlapping.
    std::vector<glm::vec2> sizes = {{4.0f, 4.0f}};
    for (int i = 0; i < 12; ++i)
        sizes.emplace_back(0.5f, 3.0f);
    const MeshBuilder::Layout layout = MeshBuilder::Pack(sizes);
    // With a scale of zero the boxes below would shrink to points and the size checks would prove
    // nothing.
    ASSERT_GT(layout.scale, 0.0f);
    std::vector<std::pair<glm::vec2, glm::vec2>> boxes;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        // A rotated chart takes its width from the original height, so the sides are swapped
        // before scaling.
        const glm::vec2 size = (layout.rotated[i] ? glm::vec2(sizes[i].y, sizes[i].x) : sizes[i]) * layout.scale;
        boxes.emplace_back(layout.offsets[i], layout.offsets[i] + size);
        EXPECT_LE(boxes.back().second.x, 1.0f - MeshBuilder::c_Padding + 1e-6f);
        EXPECT_LE(boxes.back().second.y, 1.0f - MeshBuilder::c_Padding + 1e-6f);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
        {
            // Per axis, the distance between the facing sides, negative where the boxes overlap on
            // that axis. Spans 0.1 to 0.3 and 0.4 to 0.6 give max(0.1, -0.5) = 0.1. Being apart on
            // one axis is enough, hence the larger value counts.
            const glm::vec2 gap = glm::max(boxes[j].first - boxes[i].second, boxes[i].first - boxes[j].second);
            EXPECT_GE(std::max(gap.x, gap.y), MeshBuilder::c_Padding - 1e-6f) << i << " and " << j;
        }
}
