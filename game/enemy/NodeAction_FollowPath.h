#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Ref.h"
#include "engine/curves/EndOfPathMode.h"
#include "game/enemy/NodeAction.h"

#include <cstdint>

namespace engine
{
class CurvePathComponent;
}

namespace game
{
// Moves the agent along a curve path at a constant speed, forward or from the end backward,
// turned to face its way of travel. Ends once the distance has passed the path's far end.
class NodeAction_FollowPath : public NodeAction
{
public:
    static void DeclareFields(engine::Fields<NodeAction_FollowPath>& _F);

    engine::Ref<engine::CurvePathComponent> m_Path;
    bool m_Reversed = false;
    float m_TravellingSpeed = 5.0f;
    // How a distance past either end is placed on the path while sampling.
    engine::EndOfPathMode endOfPathInstruction = engine::EndOfPathMode::LOOP;
    float m_DistanceTravelled = 0.0f;

    void Play(EndedCallback _OnEnded, IA* _IA) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;

    void Update() override;
    // After every frame update: the end is tested once everything has moved.
    void LateUpdate() override;

private:
    // Counts Play calls, so that an end callback that restarts this very action can be told.
    uint64_t m_Plays = 0;
};
} // namespace game
