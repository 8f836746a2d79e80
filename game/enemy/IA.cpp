#include "game/enemy/IA.h"

#include "engine/assets/TypeRegistry.h"
#include "game/core/FSMManager.h"
#include "game/enemy/Node.h"
#include "game/enemy/NodeAction.h"

ENGINE_REGISTER_COMPONENT(game::IA, "IA")

namespace game
{
void IA::DeclareFields(engine::Fields<IA>& _F)
{
    _F.Add("m_FirstNode", &IA::m_FirstNode);
}

void IA::SetNodeAction(NodeAction* _NodeAction)
{
    m_CurrentNodeAction = _NodeAction;
}

void IA::Awake()
{
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen([this](GamePhase _Old, GamePhase _New)
                                                                { OnGamePhaseChanged(_Old, _New); });
}

void IA::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    // Only the start of play concerns the agent; the nodes stop the actions at the end.
    if (_NewPhase != GamePhase::GAME)
        return;
    if (Node* first = m_FirstNode.Get())
        first->OnReach(this);
}
} // namespace game
