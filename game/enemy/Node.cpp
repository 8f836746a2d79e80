/*
 * Plays a waypoint's actions in sequence on one agent. OnReach stores the agent and starts the
 * first action; that action's end calls OnActionEnded, which starts the following one or passes
 * the agent to the next node's OnReach. The phase handler shares m_ActionIndex with them to find
 * the action to stop when the round ends.
 */
#include "game/enemy/Node.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/core/FSMManager.h"
#include "game/enemy/IA.h"
#include "game/enemy/NodeAction.h"

ENGINE_REGISTER_COMPONENT(game::Node, "Node")

namespace game
{
void Node::DeclareFields(engine::Fields<Node>& _F)
{
    _F.Add("m_Actions", &Node::m_Actions).Add("m_Next", &Node::m_Next);
}

void Node::Awake()
{
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen([this](GamePhase _Old, GamePhase _New)
                                                                { OnGamePhaseChanged(_Old, _New); });
}

void Node::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
        m_IsPlaying = false;
        break;
    case GamePhase::GAME:
        m_IsPlaying = true;
        break;
    case GamePhase::SUCCESS:
    case GamePhase::FAILURE:
        m_IsPlaying = false;
        // After the last action has ended the index equals the list size, so a node the agent has
        // left stops nothing.
        if (m_ActionIndex >= 0 && static_cast<size_t>(m_ActionIndex) < m_Actions.size())
            if (NodeAction* action = m_Actions[static_cast<size_t>(m_ActionIndex)].Get())
                action->Stop();
        break;
    }
}

void Node::OnReach(IA* _IA)
{
    m_ActionIndex = 0;
    m_IA = _IA;
    // Without actions nothing will call OnActionEnded, so m_Next is not followed from here.
    if (m_Actions.empty())
        return;
    if (NodeAction* first = m_Actions.front().Get())
        first->Play([this] { OnActionEnded(); }, m_IA.Get());
}

void Node::OnActionEnded()
{
    if (!m_IsPlaying)
        return;
    // With two actions, the first end makes the index 1 and starts the second; the second end
    // makes it 2, past the list, and the agent moves on.
    ++m_ActionIndex;
    if (static_cast<size_t>(m_ActionIndex) < m_Actions.size())
    {
        if (NodeAction* action = m_Actions[static_cast<size_t>(m_ActionIndex)].Get())
            action->Play([this] { OnActionEnded(); }, m_IA.Get());
        return;
    }
    // Without a next node the chain ends; the agent stays where the last action left it.
    if (Node* next = m_Next.Get())
        next->OnReach(m_IA.Get());
}

void Node::OnDebugDraw()
{
    const glm::vec4 color(1.0f, 0.3f, 0.9f, 1.0f);
    const glm::vec3 here = GetTransform().GetPosition();
    engine::DebugLines::AddMarker(here, 0.8f, color);
    if (Node* next = m_Next.Get())
        engine::DebugLines::AddLine(here, next->GetTransform().GetPosition(), color);
}
} // namespace game
