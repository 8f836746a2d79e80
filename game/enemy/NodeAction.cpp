/*
 * Stores the callback and agent that a derived action works with and switches its playing flag;
 * nothing here calls the callback, so Stop reports no end.
 */
#include "game/enemy/NodeAction.h"

#include "game/enemy/IA.h"

namespace game
{
void NodeAction::Play(EndedCallback _OnEnded, IA* _IA)
{
    m_OnEnded = std::move(_OnEnded);
    m_IA = _IA;
    if (_IA)
        _IA->SetNodeAction(this);
    m_IsPlaying = true;
}

void NodeAction::Stop()
{
    m_IsPlaying = false;
    StopAllRoutines();
}

void NodeAction::Pause()
{
    m_IsPlaying = false;
}

void NodeAction::Resume()
{
    m_IsPlaying = true;
}
} // namespace game
