/*
 * Keeps a node's neighbours and the link to each, filled by RegisterLink and searched from the
 * front by pointer in both queries.
 */
#include "game/navigation/Node.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/navigation/Link.h"

// "Node" in files is the waypoint of the scene movers.
ENGINE_REGISTER_COMPONENT(Quorvex::Node, "Quorvex.Node")

namespace Quorvex
{
void Node::RegisterLink(Node* _Target, Link* _Link, bool _Forward)
{
    // Both lists must grow together, because GetLink finds an index in this one and reads the
    // other with it.
    m_ReachableNodes.emplace_back(_Target);
    m_Links.push_back(NodeLink{_Link, _Forward});
}

bool Node::IsNodeReachable(const Node* _Target) const
{
    if (!_Target)
        return false;
    for (const engine::Ref<Node>& node : m_ReachableNodes)
        if (node.Get() == _Target)
            return true;
    return false;
}

std::optional<NodeLink> Node::GetLink(const Node* _Target) const
{
    // Refused up front: a reference that resolves to null would otherwise match a null target.
    if (!_Target)
        return std::nullopt;
    for (size_t i = 0; i < m_ReachableNodes.size(); ++i)
        if (m_ReachableNodes[i].Get() == _Target)
            return m_Links[i];
    return std::nullopt;
}

void Node::OnDebugDraw()
{
    engine::DebugLines::AddMarker(GetTransform().GetPosition(), 0.2f, glm::vec4(1.0f));
}
} // namespace Quorvex
