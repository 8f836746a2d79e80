#include "game/navigation/Link_Bezier.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/navigation/Node.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>

ENGINE_REGISTER_COMPONENT(Quorvex::Link_Bezier, "Link_Bezier")

namespace Quorvex
{
void Link_Bezier::DeclareFields(engine::Fields<Link_Bezier>& _F)
{
    DeclareLinkFields(_F);
    _F.Add("m_ControlTr", &Link_Bezier::m_ControlTr);
}

glm::vec3 Link_Bezier::ControlPosition() const
{
    const engine::Transform* control = m_ControlTr.Get();
    return control ? control->GetPosition() : glm::vec3(0.0f);
}

void Link_Bezier::ComputeCache()
{
    if (m_HasCache)
        return;
    m_Length = 0.0f;
    // Set first: the sampling below asks for positions, which would measure again.
    m_HasCache = true;
    glm::vec3 previous = FromPosition();
    // Stepped in single precision, as authored: the last sample falls just below t = 1.
    for (float t = c_LengthPrecision; t < 1.0f; t += c_LengthPrecision)
    {
        const glm::vec3 p = GetPositionByTime(t);
        m_Length += glm::length(p - previous);
        previous = p;
    }
    m_Length += glm::length(ToPosition() - previous);
}

glm::vec3 Link_Bezier::GetPositionByTime(float _Time)
{
    ComputeCache();
    const float u = 1.0f - _Time;
    return u * u * FromPosition() + 2.0f * u * _Time * ControlPosition() + _Time * _Time * ToPosition();
}

glm::vec3 Link_Bezier::GetPositionByDistance(float _Distance)
{
    ComputeCache();
    // A curve of no length (both ends and the control point together) has only its start; the
    // division below would make every position NaN.
    if (!(m_Length > 0.0f))
        return FromPosition();
    return GetPositionByTime(glm::clamp(_Distance / m_Length, 0.0f, 1.0f));
}

float Link_Bezier::GetLength()
{
    ComputeCache();
    return m_Length;
}

void Link_Bezier::DrawOutline()
{
    if (!m_FromNode || !m_ToNode || !m_ControlTr)
        return;
    engine::DebugLines::AddMarker(ControlPosition(), 0.2f, c_OutlineColor);
    const int count = static_cast<int>(std::lround(GetLength() / 0.1f));
    if (count < 2)
    {
        engine::DebugLines::AddLine(FromPosition(), ToPosition(), c_OutlineColor);
        return;
    }
    glm::vec3 previous = GetPositionByTime(0.0f);
    for (int i = 1; i < count; ++i)
    {
        const glm::vec3 p = GetPositionByTime(static_cast<float>(i) / static_cast<float>(count - 1));
        engine::DebugLines::AddLine(previous, p, c_OutlineColor);
        previous = p;
    }
}
} // namespace Quorvex
