/*
 * Keeps a box as centre and half size, going through its corners to grow and testing points by
 * their distance from the centre.
 */
#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine
{
// An axis-aligned box by centre and half size.
struct Bounds
{
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    static Bounds FromMinMax(const glm::vec3& _Min, const glm::vec3& _Max)
    {
        return Bounds{(_Min + _Max) * 0.5f, (_Max - _Min) * 0.5f};
    }

    glm::vec3 GetMin() const { return center - extents; }
    glm::vec3 GetMax() const { return center + extents; }
    glm::vec3 GetSize() const { return extents * 2.0f; }

    // A default box is a point at the origin, so growing one keeps the origin inside.
    void Encapsulate(const glm::vec3& _Point)
    {
        *this = FromMinMax(glm::min(GetMin(), _Point), glm::max(GetMax(), _Point));
    }
    bool Contains(const glm::vec3& _Point) const
    {
        // Points on a face count as inside.
        const glm::vec3 d = glm::abs(_Point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};
} // namespace engine
