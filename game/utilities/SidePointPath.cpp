/*
 * Answers whether a position lies inside the authored polygon. IsInsidePath drops z and hands over
 * to the static test, which first rejects points outside the bounding box and then counts edge
 * crossings.
 */
#include "game/utilities/SidePointPath.h"

#include "engine/assets/TypeRegistry.h"

#include <glm/common.hpp>

ENGINE_REGISTER_COMPONENT(game::SidePointPath, "SidePointPath")

namespace game
{
void SidePointPath::DeclareFields(engine::Fields<SidePointPath>& _F)
{
    _F.Add("m_PathPoints", &SidePointPath::m_PathPoints).Add("m_PathPolygon", &SidePointPath::m_PathPolygon);
}

bool SidePointPath::IsInsidePath(const glm::vec3& _Position) const
{
    return IsPointInPolygon(glm::vec2(_Position.x, _Position.y), m_PathPolygon);
}

bool SidePointPath::IsPointInPolygon(const glm::vec2& _P, const std::vector<glm::vec2>& _Polygon)
{
    // The box below starts from corner 0, so there must be one.
    if (_Polygon.empty())
        return false;
    glm::vec2 lo = _Polygon[0], hi = _Polygon[0];
    for (size_t i = 1; i < _Polygon.size(); ++i)
    {
        lo = glm::min(lo, _Polygon[i]);
        hi = glm::max(hi, _Polygon[i]);
    }
    if (_P.x < lo.x || _P.x > hi.x || _P.y < lo.y || _P.y > hi.y)
        return false;

    // Each edge crossed to the right of the point flips the answer. In a square from (0,0) to
    // (4,4), point (1,1) crosses only the edge at x = 4, so it is inside.
    bool inside = false;
    // j trails i by one and starts at the last corner, which closes the polygon.
    for (size_t i = 0, j = _Polygon.size() - 1; i < _Polygon.size(); j = i++)
    {
        const glm::vec2& a = _Polygon[i];
        const glm::vec2& b = _Polygon[j];
        // Only edges that straddle the horizontal line through the point; such an edge is never
        // horizontal, so the division is safe.
        if ((_P.y < a.y) != (_P.y < b.y) && _P.x < a.x + (b.x - a.x) * (_P.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}
} // namespace game
