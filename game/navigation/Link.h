#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/DebugLines.h"

#include <glm/vec3.hpp>

namespace Quorvex
{
class Node;

// A link between two navigation nodes. Distances and times are measured from m_FromNode; the
// length is measured once, on the first query, and kept.
class Link : public engine::Component, public engine::DebugDrawer
{
public:
    // The end-node fields, for the shapes' own declarations.
    template <class C> static void DeclareLinkFields(engine::Fields<C>& _F)
    {
        _F.Add("m_FromNode", &Link::m_FromNode).Add("m_ToNode", &Link::m_ToNode);
    }

    engine::Ref<Node> m_FromNode;
    engine::Ref<Node> m_ToNode;
    bool m_HasCache = false;
    float m_Length = 0.0f;

    // _Time is a fraction in [0, 1] from m_FromNode to m_ToNode.
    virtual glm::vec3 GetPositionByTime(float _Time) = 0;
    virtual glm::vec3 GetPositionByDistance(float _Distance) = 0;
    virtual float GetLength() = 0;

    // Registers with both end nodes.
    void Awake() override;
    // The link's outline while debug lines are on.
    void OnDebugDraw() override { DrawOutline(); }

protected:
    virtual void ComputeCache() = 0;
    virtual void DrawOutline() = 0;

    glm::vec3 FromPosition() const;
    glm::vec3 ToPosition() const;
    static constexpr glm::vec4 c_OutlineColor{0.2f, 0.9f, 1.0f, 1.0f};
};
} // namespace Quorvex
