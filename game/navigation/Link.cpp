/*
 * Joins a link to its end nodes: Awake gives each node that is set the opposite one, which may be
 * null, with true marking the from side. The position helpers return the origin for an unset node.
 */
#include "game/navigation/Link.h"

#include "engine/core/Transform.h"
#include "game/navigation/Node.h"

namespace Quorvex
{
void Link::Awake()
{
    Node* from = m_FromNode.Get();
    Node* to = m_ToNode.Get();
    if (from)
        from->RegisterLink(to, this, true);
    if (to)
        to->RegisterLink(from, this, false);
}

glm::vec3 Link::FromPosition() const
{
    const Node* node = m_FromNode.Get();
    return node ? node->GetTransform().GetPosition() : glm::vec3(0.0f);
}

glm::vec3 Link::ToPosition() const
{
    const Node* node = m_ToNode.Get();
    return node ? node->GetTransform().GetPosition() : glm::vec3(0.0f);
}
} // namespace Quorvex
