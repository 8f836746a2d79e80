#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/DebugLines.h"
#include "game/core/GamePhase.h"

#include <cstdint>
#include <vector>

namespace game
{
class IA;
class NodeAction;

// A waypoint: plays its actions on the agent that reaches it one after another, then hands the
// agent to the next node. Not the node of the navigation toolkit (Quorvex::Node).
class Node : public engine::Component, public engine::DebugDrawer
{
public:
    static void DeclareFields(engine::Fields<Node>& _F);

    // Played in order; at least one.
    std::vector<engine::Ref<NodeAction>> m_Actions;
    int32_t m_ActionIndex = 0;
    // Receives the agent after the last action; none ends the chain here.
    engine::Ref<Node> m_Next;
    engine::Ref<IA> m_IA;
    // True only during play: an action's end moves the chain on only then.
    bool m_IsPlaying = false;

    // Hands an agent to this node: its first action starts.
    void OnReach(IA* _IA);

    void Awake() override;
    void OnDebugDraw() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    void OnActionEnded();

    engine::Subscription m_PhaseSubscription;
};
} // namespace game
