#pragma once

#include "engine/curves/EndOfPathMode.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine
{
// A smooth path through control points, one cubic segment between each pair of neighbours
// (centripetal Catmull-Rom: no cusps or self-loops where points bunch up), sampled by distance
// along the arc. An arc-length table is built once with the path, so a query is a binary search
// and one cubic evaluation, cheap enough for every frame.
class CurvePath
{
public:
    // Subdivisions of each segment in the arc-length table.
    static constexpr int c_TableSteps = 64;

    CurvePath() = default;
    // Consecutive duplicate points are dropped; a closed path also joins the last point to the
    // first. Fewer than two distinct points give an empty path of length 0 at the first point.
    CurvePath(std::vector<glm::vec3> _Points, bool _Closed);

    const std::vector<glm::vec3>& GetPoints() const { return m_Points; }
    bool IsClosed() const { return m_Closed; }
    int GetSegmentCount() const { return static_cast<int>(m_Segments.size()); }
    float GetLength() const { return m_Length; }

    glm::vec3 GetPointAtDistance(float _Distance, EndOfPathMode _Mode = EndOfPathMode::LOOP) const;
    // Unit tangent in the start-to-end direction.
    glm::vec3 GetDirectionAtDistance(float _Distance, EndOfPathMode _Mode = EndOfPathMode::LOOP) const;
    // Facing along the path in its start-to-end direction (+z forward), up as near world up as
    // the tangent allows.
    glm::quat GetRotationAtDistance(float _Distance, EndOfPathMode _Mode = EndOfPathMode::LOOP) const;

    // Points every _Step or so along the arc, both ends included (drawing).
    std::vector<glm::vec3> SamplePolyline(float _Step) const;

private:
    // p(u) = ((a u + b) u + c) u + d for u in [0, 1].
    struct Segment
    {
        glm::vec3 a, b, c, d;
        glm::vec3 Point(float _U) const { return ((a * _U + b) * _U + c) * _U + d; }
        glm::vec3 Tangent(float _U) const { return (3.0f * a * _U + 2.0f * b) * _U + c; }
    };

    void BuildSegments();
    void BuildTable();
    // The segment and its parameter at an already mapped distance in [0, length].
    void Locate(float _Distance, int& _Segment, float& _U) const;

    std::vector<glm::vec3> m_Points;
    bool m_Closed = false;
    std::vector<Segment> m_Segments;
    // Arc length at u = k / c_TableSteps of segment k / c_TableSteps, over the whole path.
    std::vector<float> m_Table;
    float m_Length = 0.0f;
};

// Look rotation with +z along _Forward and up as near _Up as possible; identity for a zero vector.
glm::quat LookRotation(const glm::vec3& _Forward, const glm::vec3& _Up = glm::vec3(0.0f, 1.0f, 0.0f));
} // namespace engine
