/*
 * Adds swipe offsets to a position that Awake reads once, so Awake must run first: x 2 and offset
 * 0.5 give 2.5.
 */
#include "game/input/Player_Swipe.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER_COMPONENT(Quorvex::Player_Swipe, "Player_Swipe")

namespace Quorvex
{
void Player_Swipe::Awake()
{
    m_Transform = &GetTransform();
    m_PosBuffer = m_Transform->GetPosition();
}

void Player_Swipe::OnMove(float _Offset)
{
    m_PosBuffer.x += _Offset;
    m_Transform->SetPosition(m_PosBuffer);
}
} // namespace Quorvex
