#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GamePhase.h"

namespace game
{
class Node;
class NodeAction;

// A scene object moved through a chain of waypoint nodes while a round is played: at the start of
// play it is handed to its first node.
class IA : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<IA>& _F);

    engine::Ref<Node> m_FirstNode;
    // The action most recently started for this agent.
    engine::Ref<NodeAction> m_CurrentNodeAction;

    void SetNodeAction(NodeAction* _NodeAction);

    void Awake() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

    engine::Subscription m_PhaseSubscription;
};
} // namespace game
