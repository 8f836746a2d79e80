#pragma once

#include "engine/core/Component.h"
#include "game/input/IPositionController.h"

namespace Quorvex
{
// Puts its object at the drag's start, moves it by each offset, and puts it at the drag's end.
class Player_Position : public engine::Component, public IPositionController
{
public:
    void Awake() override;
    void OnStartMove(glm::vec3 _Pos) override;
    void OnMove(glm::vec3 _Offset) override;
    void OnEndMove(glm::vec3 _Pos) override;

private:
    engine::Transform* m_Transform = nullptr;
};
} // namespace Quorvex
