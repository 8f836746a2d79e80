/*
 * Turns control points into cubic segments and answers queries by distance along them. The
 * constructor filters the points, then BuildSegments must run before BuildTable, which measures
 * the segments. A query maps its distance into the path's length, Locate turns that into a segment
 * and a parameter through the table, and the segment's polynomial gives the point or tangent.
 * LookRotation, usable without a path, turns a direction into a rotation.
 */
#include "engine/curves/CurvePath.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
// Knot interval of centripetal parameterisation: the square root of the chord.
float KnotStep(const glm::vec3& _A, const glm::vec3& _B)
{
    // The lower bound keeps the divisions by knot steps in BuildSegments away from zero.
    return std::max(std::sqrt(glm::length(_B - _A)), 1e-4f);
}
} // namespace

CurvePath::CurvePath(std::vector<glm::vec3> _Points, bool _Closed) : m_Closed(_Closed)
{
    for (const glm::vec3& p : _Points)
        if (m_Points.empty() || glm::length(p - m_Points.back()) > 1e-6f)
            m_Points.push_back(p);
    // The closing segment already leads back to the start, so a repeated start point would add a
    // segment of no length. A square given as five points, the last equal to the first, keeps four
    // points and gets four segments.
    if (m_Closed && m_Points.size() > 2 && glm::length(m_Points.front() - m_Points.back()) <= 1e-6f)
        m_Points.pop_back();
    BuildSegments();
    BuildTable();
}

void CurvePath::BuildSegments()
{
    const int n = static_cast<int>(m_Points.size());
    if (n < 2)
        return;
    // Two points cannot form a loop, so a closed path of two gets one segment and is treated as
    // open here and in the lookup below.
    const int count = m_Closed && n > 2 ? n : n - 1;
    // Open ends continue along their first and last chords, so the curve leaves them straight.
    auto at = [&](int _I) -> glm::vec3
    {
        // The remainder of a negative number is negative in C++, hence the second step: with n =
        // 4, index -1 gives -1, then 3, the last point.
        if (m_Closed && n > 2)
            return m_Points[static_cast<size_t>(((_I % n) + n) % n)];
        if (_I < 0)
            return 2.0f * m_Points[0] - m_Points[1];
        if (_I >= n)
            return 2.0f * m_Points[static_cast<size_t>(n - 1)] - m_Points[static_cast<size_t>(n - 2)];
        return m_Points[static_cast<size_t>(_I)];
    };
    for (int i = 0; i < count; ++i)
    {
        // The segment runs from p1 to p2; p0 and p3 only shape its tangents. When all knot steps
        // are equal, m1 reduces to (p2 - p0) / 2, the uniform Catmull-Rom tangent.
        const glm::vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        const float d01 = KnotStep(p0, p1), d12 = KnotStep(p1, p2), d23 = KnotStep(p2, p3);
        // Tangents of the non-uniform Catmull-Rom spline, scaled to the segment's own [0, 1].
        const glm::vec3 m1 = d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12);
        const glm::vec3 m2 = d12 * ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23);
        Segment s;
        // Hermite form expanded into powers of u. At u = 0 only d = p1 remains, and at u = 1 the
        // four coefficients add up to p2, so neighbouring segments meet.
        s.a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
        s.b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
        s.c = m1;
        s.d = p1;
        m_Segments.push_back(s);
    }
}

void CurvePath::BuildTable()
{
    m_Length = 0.0f;
    m_Table.clear();
    if (m_Segments.empty())
        return;
    m_Table.reserve(m_Segments.size() * c_TableSteps + 1);
    m_Table.push_back(0.0f);
    // Summed in double: long paths of many steps keep their last digits.
    double length = 0.0;
    for (const Segment& segment : m_Segments)
    {
        // Starting at k = 1 avoids a second entry for a shared joint. Entry 64 is both the end of
        // segment 0 and the start of segment 1, which Locate's index arithmetic depends on.
        glm::vec3 previous = segment.Point(0.0f);
        for (int k = 1; k <= c_TableSteps; ++k)
        {
            const glm::vec3 p = segment.Point(static_cast<float>(k) / c_TableSteps);
            length += glm::length(p - previous);
            previous = p;
            m_Table.push_back(static_cast<float>(length));
        }
    }
    m_Length = static_cast<float>(length);
}

void CurvePath::Locate(float _Distance, int& _Segment, float& _U) const
{
    // The first table entry past the distance; the arc between two entries is taken as even.
    const auto next = std::upper_bound(m_Table.begin() + 1, m_Table.end(), _Distance);
    // At the full length the search returns the end, and the limit picks the last interval, giving
    // u = 1 on the last segment. Starting the search at the second entry keeps lo from going below
    // 0.
    const size_t hi = std::min(static_cast<size_t>(next - m_Table.begin()), m_Table.size() - 1);
    const size_t lo = hi - 1;
    const float span = m_Table[hi] - m_Table[lo];
    const float f = span > 0.0f ? std::clamp((_Distance - m_Table[lo]) / span, 0.0f, 1.0f) : 0.0f;
    // With 64 steps, lo = 70 and f = 0.5 give segment 1 and u = 6.5 / 64, about 0.1.
    const size_t segment = lo / c_TableSteps;
    _Segment = static_cast<int>(segment);
    _U = (static_cast<float>(lo - segment * c_TableSteps) + f) / c_TableSteps;
}

glm::vec3 CurvePath::GetPointAtDistance(float _Distance, EndOfPathMode _Mode) const
{
    if (m_Segments.empty())
        return m_Points.empty() ? glm::vec3(0.0f) : m_Points.front();
    int segment = 0;
    float u = 0.0f;
    Locate(MapPathDistance(_Distance, m_Length, _Mode), segment, u);
    return m_Segments[static_cast<size_t>(segment)].Point(u);
}

glm::vec3 CurvePath::GetDirectionAtDistance(float _Distance, EndOfPathMode _Mode) const
{
    if (m_Segments.empty())
        return glm::vec3(0.0f, 0.0f, 1.0f);
    int segment = 0;
    float u = 0.0f;
    // REVERSE folds the distance but does not flip the tangent: on a length of 10, distance 13
    // reads the direction at 7, still pointing toward the end.
    Locate(MapPathDistance(_Distance, m_Length, _Mode), segment, u);
    const Segment& s = m_Segments[static_cast<size_t>(segment)];
    glm::vec3 tangent = s.Tangent(u);
    // A zero tangent (a segment of coincident control tangents) borrows its chord.
    if (glm::length(tangent) < 1e-6f)
        tangent = s.Point(std::min(u + 0.01f, 1.0f)) - s.Point(std::max(u - 0.01f, 0.0f));
    const float length = glm::length(tangent);
    return length > 1e-9f ? tangent / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::quat CurvePath::GetRotationAtDistance(float _Distance, EndOfPathMode _Mode) const
{
    return LookRotation(GetDirectionAtDistance(_Distance, _Mode));
}

std::vector<glm::vec3> CurvePath::SamplePolyline(float _Step) const
{
    std::vector<glm::vec3> points;
    if (m_Segments.empty())
        return points;
    // Rounding up makes the spacing no wider than _Step until the cap of 10000 intervals applies.
    // Length 10 with step 3 gives 4 intervals of 2.5 and 5 points.
    const int count = std::clamp(static_cast<int>(std::ceil(m_Length / std::max(_Step, 1e-3f))), 1, 10000);
    points.reserve(static_cast<size_t>(count) + 1);
    // STOP matters for the last sample: LOOP would map the full length to 0 and return the start.
    for (int i = 0; i <= count; ++i)
        points.push_back(GetPointAtDistance(m_Length * static_cast<float>(i) / count, EndOfPathMode::STOP));
    return points;
}

glm::quat LookRotation(const glm::vec3& _Forward, const glm::vec3& _Up)
{
    const float length = glm::length(_Forward);
    // Written as a negation so that a NaN length also yields the identity.
    if (!(length > 1e-9f))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 z = _Forward / length;
    glm::vec3 x = glm::cross(_Up, z);
    // Looking straight along the up axis: any right axis will do, take the world's x or z.
    if (glm::length(x) < 1e-6f)
        x = glm::cross(std::abs(z.y) > 0.5f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 0.0f), z);
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    // The axes are the matrix columns. Forward +z with up +y gives x = +x and y = +y, which is the
    // identity.
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}
} // namespace engine
