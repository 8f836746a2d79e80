/*
 * Connects level fields to a CurvePath and draws it for debugging. The declared fields are the
 * input and m_Path is derived from them, so changing a field later has no effect until Rebuild
 * runs. Awake rebuilds even if GetPath already did.
 */
#include "engine/curves/CurvePathComponent.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER_COMPONENT(engine::CurvePathComponent, "CurvePath")

namespace engine
{
void CurvePathComponent::DeclareFields(Fields<CurvePathComponent>& _F)
{
    _F.Add("m_Points", &CurvePathComponent::m_Points)
        .Add("m_Closed", &CurvePathComponent::m_Closed)
        .Add("m_Space", &CurvePathComponent::m_Space)
        .Add("m_DebugColor", &CurvePathComponent::m_DebugColor);
}

void CurvePathComponent::Awake()
{
    Rebuild();
    if (m_Path.GetSegmentCount() == 0)
        Log::Warning("CurvePath on " + GetGameObject().GetName() + " needs two distinct points or more");
}

const CurvePath& CurvePathComponent::GetPath()
{
    if (!m_Built)
        Rebuild();
    return m_Path;
}

void CurvePathComponent::Rebuild()
{
    // Works on a copy, so m_Points stays in its own space and a repeated Rebuild does not apply
    // the transform twice.
    std::vector<glm::vec3> points = m_Points;
    if (m_Space == PathSpace::LOCAL)
    {
        const Transform& transform = GetTransform();
        for (glm::vec3& p : points)
            p = transform.TransformPoint(p);
    }
    m_Path = CurvePath(std::move(points), m_Closed);
    m_Built = true;
}

void CurvePathComponent::OnDebugDraw()
{
    const CurvePath& path = GetPath();
    DebugLines::AddPolyline(path.SamplePolyline(0.25f), m_DebugColor);
    // These are the filtered points, so dropped duplicates get no marker.
    for (const glm::vec3& p : path.GetPoints())
        DebugLines::AddMarker(p, 0.4f, m_DebugColor);
}
} // namespace engine
