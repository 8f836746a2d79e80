#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace game
{
// A polygon drawn on a level, answering whether a position lies inside it.
class SidePointPath : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<SidePointPath>& _F);

    // Tests the position's x and y (z is dropped) against m_PathPolygon.
    bool IsInsidePath(const glm::vec3& _Position) const;
    // Even-odd crossing test after a bounding-box rejection; points on the box's edges go on to the
    // crossing test. An empty polygon, or one with a single corner, contains no point.
    static bool IsPointInPolygon(const glm::vec2& _P, const std::vector<glm::vec2>& _Polygon);

    // Authored with the polygon; no operation reads it.
    std::vector<glm::vec3> m_PathPoints;
    // The corners in order.
    std::vector<glm::vec2> m_PathPolygon;
};
} // namespace game
