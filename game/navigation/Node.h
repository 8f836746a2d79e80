#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/DebugLines.h"
#include "game/navigation/NodeLink.h"

#include <optional>
#include <vector>

namespace Quorvex
{
// A navigation node: a scene point that learns from the links on it which nodes it is joined to.
// Not the waypoint node of the scene movers (game::Node).
class Node : public engine::Component, public engine::DebugDrawer
{
public:
    // Parallel lists, in registration order: entry i of m_Links says how to reach node i.
    std::vector<engine::Ref<Node>> m_ReachableNodes;
    std::vector<NodeLink> m_Links;

    // Called by every link on creation, once on each of its end nodes.
    void RegisterLink(Node* _Target, Link* _Link, bool _Forward);
    bool IsNodeReachable(const Node* _Target) const;
    // The first registered link to _Target; none when it is not reachable.
    std::optional<NodeLink> GetLink(const Node* _Target) const;

    void OnDebugDraw() override;
};
} // namespace Quorvex
