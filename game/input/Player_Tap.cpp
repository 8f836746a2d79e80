/*
 * Sets the transform cached by Awake to each tap's point, replacing all three coordinates, z
 * included.
 */
#include "game/input/Player_Tap.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER_COMPONENT(Quorvex::Player_Tap, "Player_Tap")

namespace Quorvex
{
void Player_Tap::Awake() { m_Transform = &GetTransform(); }

void Player_Tap::OnTap(glm::vec3 _Pos) { m_Transform->SetPosition(_Pos); }
} // namespace Quorvex
