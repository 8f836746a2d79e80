/*
 * Turns an ordered node list into a chain of directed links and maps travelled distances onto it.
 * The public queries call ComputeCache first, which fills m_NodeLinks and m_Length; the private
 * helpers rely on that having happened. Locate wraps a distance and finds the chain entry holding
 * it, and PointOf turns that entry into a world position. MoveByDistance combines them for one
 * travel step and raises the node event.
 */
#include "game/navigation/NodePath.h"

#include "engine/curves/CurvePath.h"
#include "game/navigation/Link.h"
#include "game/navigation/Node.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace Quorvex
{
namespace
{
// The smallest positive float: a distance below it is zero or negative.
constexpr float c_Smallest = std::numeric_limits<float>::denorm_min();
constexpr float c_LookAhead = 0.01f;
} // namespace

void NodePath::AddStep(const Node* _From, const Node* _To)
{
    if (!_From)
        return;
    const std::optional<NodeLink> entry = _From->GetLink(_To);
    // An unjoined pair is left out rather than standing in the chain as a hole.
    if (!entry || !entry->m_Link)
        return;
    m_NodeLinks.push_back(*entry);
    m_Length += entry->m_Link->GetLength();
}

void NodePath::ComputeCache()
{
    if (m_HasCache)
        return;
    // Later changes to m_Path or m_MovingMode have no effect on the chain until this flag is
    // cleared.
    m_HasCache = true;
    m_NodeLinks.clear();
    m_Length = 0.0f;
    const size_t n = m_Path.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (i + 1 < n)
            AddStep(m_Path[i].Get(), m_Path[i + 1].Get());
        else if (m_MovingMode == MovingMode::LOOP && n > 1)
            AddStep(m_Path[n - 1].Get(), m_Path[0].Get());
    }
    // The way back reuses the same nodes in reverse. For nodes A, B, C the chain is AB, BC, CB,
    // BA; LOOP gives AB, BC, CA and TELEPORT just AB, BC. The loop stops at j = 1, and does not
    // run for fewer than two nodes.
    if (m_MovingMode == MovingMode::PING_PONG)
        for (size_t j = n; j-- > 1;)
            AddStep(m_Path[j].Get(), m_Path[j - 1].Get());
}

float NodePath::GetLength()
{
    ComputeCache();
    return m_Length;
}

NodePath::Located NodePath::Locate(float _Distance)
{
    Located at;
    // The default result is entry 0 at local 0: the first link's start, or, with an empty chain,
    // an index PointOf recognises as out of range. It also keeps fmod from dividing by zero.
    if (m_NodeLinks.empty() || !(m_Length > 0.0f))
        return at;
    const float w = std::fmod(_Distance, m_Length);
    float s = 0.0f;
    for (size_t i = 0; i < m_NodeLinks.size(); ++i)
    {
        Link* link = m_NodeLinks[i].m_Link.Get();
        const float length = link ? link->GetLength() : 0.0f;
        // With links of length 2 and 3, distance 9 wraps to 4 and lands in entry 1 at local 2. The
        // strict comparison puts a distance exactly on a joint at the start of the next entry, and
        // passes over links of no length.
        if (s + length > w)
            return {i, w - s};
        s += length;
    }
    // Rounding of the summed lengths can leave w just past the last entry: it is at its end.
    const size_t last = m_NodeLinks.size() - 1;
    Link* link = m_NodeLinks[last].m_Link.Get();
    const float length = link ? link->GetLength() : 0.0f;
    return {last, w - (s - length)};
}

glm::vec3 NodePath::PointOf(const Located& _At)
{
    if (_At.entry >= m_NodeLinks.size())
    {
        const Node* first = m_Path.empty() ? nullptr : m_Path.front().Get();
        return first ? first->GetTransform().GetPosition() : glm::vec3(0.0f);
    }
    const NodeLink& entry = m_NodeLinks[_At.entry];
    Link* link = entry.m_Link.Get();
    if (!link)
        return glm::vec3(0.0f);
    // Links measure from their m_FromNode, so a backward entry counts from the other end: local 2
    // on a link of length 5 is 3.
    const float own = entry.m_Forward ? _At.local : link->GetLength() - _At.local;
    return link->GetPositionByDistance(own);
}

Node* NodePath::EndNodeOf(const NodeLink& _Entry) const
{
    const Link* link = _Entry.m_Link.Get();
    if (!link)
        return nullptr;
    return _Entry.m_Forward ? link->m_ToNode.Get() : link->m_FromNode.Get();
}

glm::vec3 NodePath::GetPosByDistance(float _Distance)
{
    ComputeCache();
    return PointOf(Locate(_Distance));
}

float NodePath::GetNodeDistance(const Node* _Node)
{
    ComputeCache();
    float s = 0.0f;
    for (const NodeLink& entry : m_NodeLinks)
    {
        Link* link = entry.m_Link.Get();
        if (!link)
            continue;
        // Testing the start as well as the end gives the chain's first node distance 0.
        const Node* start = entry.m_Forward ? link->m_FromNode.Get() : link->m_ToNode.Get();
        if (start == _Node)
            return s;
        s += link->GetLength();
        if (EndNodeOf(entry) == _Node)
            return s;
    }
    return m_Length;
}

glm::vec3 NodePath::MoveByDistance(float _From, float _To, glm::quat& _Rotation)
{
    ComputeCache();
    const Located from = Locate(_From);
    const Located to = Locate(_To);
    if (onNodeReached.HasSubscribers())
    {
        if (_From < c_Smallest && !m_Path.empty())
            onNodeReached.Raise(0, m_Path.front().Get(), 2.0f * c_Smallest);
        // Leaving an entry means its end node was passed. The index is that of the node's first
        // place in m_Path, and the distance that of its first passage, so closing a loop reports
        // node 0 just above zero and not the full length.
        if (from.entry != to.entry && from.entry < m_NodeLinks.size())
            if (Node* reached = EndNodeOf(m_NodeLinks[from.entry]))
            {
                int32_t index = -1;
                for (size_t i = 0; i < m_Path.size(); ++i)
                    if (m_Path[i].Get() == reached)
                    {
                        index = static_cast<int32_t>(i);
                        break;
                    }
                onNodeReached.Raise(index, reached, GetNodeDistance(reached) + c_Smallest);
            }
    }
    const glm::vec3 a = PointOf(from);
    const glm::vec3 b = PointOf(to);
    // Points closer than this give no usable direction to look along.
    if (glm::length(b - a) > 1e-7f)
        _Rotation = engine::LookRotation(b - a);
    else
    {
        // A step of no length (speed 0, or a frame of no time) looks a little way ahead instead,
        // so that an agent at rest still faces along its path.
        const glm::vec3 ahead = PointOf(Locate(_To + c_LookAhead));
        if (glm::length(ahead - b) > 1e-7f)
            _Rotation = engine::LookRotation(ahead - b);
    }
    return b;
}
} // namespace Quorvex
