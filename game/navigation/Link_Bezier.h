#pragma once

#include "game/navigation/Link.h"

namespace engine
{
class Transform;
}

namespace Quorvex
{
// A quadratic curve from m_FromNode to m_ToNode bent toward a control point. A distance maps to
// the curve's parameter in proportion to the length (not by arc length), clamped to the ends.
class Link_Bezier : public Link
{
public:
    static constexpr float c_LengthPrecision = 0.01f;

    static void DeclareFields(engine::Fields<Link_Bezier>& _F);

    engine::Ref<engine::Transform> m_ControlTr;

    glm::vec3 GetPositionByTime(float _Time) override;
    glm::vec3 GetPositionByDistance(float _Distance) override;
    float GetLength() override;

protected:
    void ComputeCache() override;
    void DrawOutline() override;

private:
    glm::vec3 ControlPosition() const;
};
} // namespace Quorvex
