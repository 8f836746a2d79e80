#pragma once

#include "engine/core/Component.h"
#include "game/input/ISwipeController.h"

#include <glm/vec3.hpp>

namespace Quorvex
{
// Slides its object along x by each swipe offset. It writes back its own copy of the position, so
// y and z stay those of its creation and any other move is undone at the next swipe step.
class Player_Swipe : public engine::Component, public ISwipeController
{
public:
    void Awake() override;
    void OnStartMove(float /*_Pos*/) override {}
    void OnMove(float _Offset) override;
    void OnEndMove(float /*_Pos*/) override {}

private:
    engine::Transform* m_Transform = nullptr;
    glm::vec3 m_PosBuffer{0.0f};
};
} // namespace Quorvex
