#pragma once

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldTraits.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/navigation/NodeLink.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Quorvex
{
class Node;

// A travelled chain of links over an ordered list of nodes. The chain is built on first use and
// kept; any distance maps onto it wrapped by the chain's length, so the path repeats forever.
class NodePath
{
public:
    enum class MovingMode : int32_t
    {
        // N0 to Nk, then a jump back to N0.
        TELEPORT = 0,
        // N0 to Nk and back to N0.
        PING_PONG = 1,
        // N0 to Nk and on to N0.
        LOOP = 2
    };

    // (index in m_Path of the node, the node, its distance on the chain).
    engine::Event<int32_t, Node*, float> onNodeReached;
    // Travel order; at least two nodes, each pair joined by a link.
    std::vector<engine::Ref<Node>> m_Path;
    MovingMode m_MovingMode = MovingMode::TELEPORT;
    bool m_HasCache = false;
    std::vector<NodeLink> m_NodeLinks;
    float m_Length = 0.0f;

    engine::EventToken SubscribeNodeReached(engine::Event<int32_t, Node*, float>::Handler _Handler)
    {
        return onNodeReached.Subscribe(std::move(_Handler));
    }
    void UnsubscribeNodeReached(engine::EventToken _Token) { onNodeReached.Unsubscribe(_Token); }

    float GetLength();
    // From the chain's start to the first passage through _Node; the length when it is not on it.
    float GetNodeDistance(const Node* _Node);
    glm::vec3 GetPosByDistance(float _Distance);
    // The travel step from _From to _To: the point at _To, and in _Rotation the look along the
    // step (along the chain just ahead for a step of no length). Reports the first node passed.
    glm::vec3 MoveByDistance(float _From, float _To, glm::quat& _Rotation);

private:
    struct Located
    {
        size_t entry = 0;
        float local = 0.0f;
    };

    void ComputeCache();
    void AddStep(const Node* _From, const Node* _To);
    Located Locate(float _Distance);
    // The point of an entry at a local distance measured in travel direction.
    glm::vec3 PointOf(const Located& _At);
    // The node an entry ends at in travel direction.
    Node* EndNodeOf(const NodeLink& _Entry) const;
};
} // namespace Quorvex

ENGINE_ENUM_NAMES(Quorvex::NodePath::MovingMode, {"TELEPORT", Quorvex::NodePath::MovingMode::TELEPORT},
                  {"PING_PONG", Quorvex::NodePath::MovingMode::PING_PONG},
                  {"LOOP", Quorvex::NodePath::MovingMode::LOOP})

namespace engine
{
// In files: {"m_Path": ["Nodes/A", "Nodes/B", ...], "m_MovingMode": "LOOP"}.
template <> struct FieldTraits<Quorvex::NodePath>
{
    static bool Read(const nlohmann::json& _J, Quorvex::NodePath& _V, LoadContext& _Ctx);
    // The node list and mode; a copy builds its own chain and has no subscribers.
    static void Copy(const Quorvex::NodePath& _From, Quorvex::NodePath& _To, const CloneMap& _Map);
};
} // namespace engine
