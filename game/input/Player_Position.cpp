/*
 * Applies drag calls to the transform that Awake caches, so Awake must run first; offsets add to
 * the current position, keeping changes made elsewhere until the end position replaces them.
 */
#include "game/input/Player_Position.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER_COMPONENT(Quorvex::Player_Position, "Player_Position")

namespace Quorvex
{
void Player_Position::Awake() { m_Transform = &GetTransform(); }

void Player_Position::OnStartMove(glm::vec3 _Pos) { m_Transform->SetPosition(_Pos); }

void Player_Position::OnMove(glm::vec3 _Offset) { m_Transform->SetPosition(m_Transform->GetPosition() + _Offset); }

void Player_Position::OnEndMove(glm::vec3 _Pos) { m_Transform->SetPosition(_Pos); }
} // namespace Quorvex
