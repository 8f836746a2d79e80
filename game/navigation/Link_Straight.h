#pragma once

#include "game/navigation/Link.h"

namespace Quorvex
{
// A straight link. Its difference and direction are taken once with the length, so a moved end
// node is not followed; positions are not clamped to the segment.
class Link_Straight : public Link
{
public:
    static void DeclareFields(engine::Fields<Link_Straight>& _F);

    glm::vec3 m_Diff{0.0f};
    glm::vec3 m_Direction{0.0f};

    glm::vec3 GetPositionByTime(float _Time) override;
    glm::vec3 GetPositionByDistance(float _Distance) override;
    float GetLength() override;

protected:
    void ComputeCache() override;
    void DrawOutline() override;
};
} // namespace Quorvex
