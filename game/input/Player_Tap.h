#pragma once

#include "engine/core/Component.h"
#include "game/input/ITapController.h"

namespace Quorvex
{
// Puts its object where the touch began.
class Player_Tap : public engine::Component, public ITapController
{
public:
    void Awake() override;
    void OnTap(glm::vec3 _Pos) override;

private:
    engine::Transform* m_Transform = nullptr;
};
} // namespace Quorvex
