/*
 * Answers position and length queries on the line between the two end nodes, each query filling
 * the shared cache first; a position is the start node's current place plus the stored difference
 * or direction, scaled.
 */
#include "game/navigation/Link_Straight.h"

#include "engine/assets/TypeRegistry.h"
#include "game/navigation/Node.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER_COMPONENT(Quorvex::Link_Straight, "Link_Straight")

namespace Quorvex
{
void Link_Straight::DeclareFields(engine::Fields<Link_Straight>& _F)
{
    DeclareLinkFields(_F);
}

void Link_Straight::ComputeCache()
{
    if (m_HasCache)
        return;
    m_HasCache = true;
    m_Diff = ToPosition() - FromPosition();
    m_Length = glm::length(m_Diff);
    // Ends that coincide get a zero direction, since dividing by a zero length would give NaN;
    // every distance then maps to the start.
    m_Direction = m_Length > 0.0f ? m_Diff / m_Length : glm::vec3(0.0f);
}

glm::vec3 Link_Straight::GetPositionByTime(float _Time)
{
    ComputeCache();
    return FromPosition() + m_Diff * _Time;
}

glm::vec3 Link_Straight::GetPositionByDistance(float _Distance)
{
    ComputeCache();
    return FromPosition() + m_Direction * _Distance;
}

float Link_Straight::GetLength()
{
    ComputeCache();
    return m_Length;
}

void Link_Straight::DrawOutline()
{
    if (m_FromNode && m_ToNode)
        engine::DebugLines::AddLine(FromPosition(), ToPosition(), c_OutlineColor);
}
} // namespace Quorvex
