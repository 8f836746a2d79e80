#include "game/enemy/NodeAction_FollowPath.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/curves/CurvePathComponent.h"
#include "game/enemy/IA.h"

#include <glm/gtc/quaternion.hpp>

ENGINE_REGISTER_COMPONENT(game::NodeAction_FollowPath, "NodeAction_FollowPath")

namespace game
{
void NodeAction_FollowPath::DeclareFields(engine::Fields<NodeAction_FollowPath>& _F)
{
    _F.Add("m_Path", &NodeAction_FollowPath::m_Path)
        .Add("m_Reversed", &NodeAction_FollowPath::m_Reversed)
        .Add("m_TravellingSpeed", &NodeAction_FollowPath::m_TravellingSpeed)
        .Add("endOfPathInstruction", &NodeAction_FollowPath::endOfPathInstruction);
}

void NodeAction_FollowPath::Play(EndedCallback _OnEnded, IA* _IA)
{
    NodeAction::Play(std::move(_OnEnded), _IA);
    ++m_Plays;
    engine::CurvePathComponent* path = m_Path.Get();
    m_DistanceTravelled = (m_Reversed && path) ? path->GetPath().GetLength() : 0.0f;
}

void NodeAction_FollowPath::Stop()
{
    NodeAction::Stop();
}

void NodeAction_FollowPath::Pause()
{
    NodeAction::Pause();
}

void NodeAction_FollowPath::Resume()
{
    NodeAction::Resume();
}

void NodeAction_FollowPath::Update()
{
    engine::CurvePathComponent* component = m_Path.Get();
    if (!m_IsPlaying || !component)
        return;
    const engine::CurvePath& path = component->GetPath();
    const float step = m_TravellingSpeed * engine::Time::GetDeltaTime();
    m_DistanceTravelled += m_Reversed ? -step : step;
    IA* agent = m_IA.Get();
    if (!agent)
        return;
    glm::quat rotation = path.GetRotationAtDistance(m_DistanceTravelled, endOfPathInstruction);
    // Backward travel faces backward along the path: a half turn about world up, after the path's.
    if (m_Reversed)
        rotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)) * rotation;
    agent->GetTransform().SetPositionAndRotation(path.GetPointAtDistance(m_DistanceTravelled, endOfPathInstruction),
                                                 rotation);
}

void NodeAction_FollowPath::LateUpdate()
{
    engine::CurvePathComponent* component = m_Path.Get();
    if (!m_IsPlaying || !component)
        return;
    const float length = component->GetPath().GetLength();
    const bool ended = m_Reversed ? m_DistanceTravelled <= 0.0f : m_DistanceTravelled >= length;
    if (!ended)
        return;
    const uint64_t plays = m_Plays;
    if (m_OnEnded)
    {
        // A copy: the callback may start this action again, which replaces m_OnEnded.
        const EndedCallback onEnded = m_OnEnded;
        onEnded();
    }
    // A chain that comes straight back to this action restarted it inside the callback: it keeps
    // playing rather than being stopped by its own old end.
    if (m_Plays == plays)
        m_IsPlaying = false;
}
} // namespace game
