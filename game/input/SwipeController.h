#pragma once

#include "game/input/ISwipeController.h"
#include "game/input/InputController.h"

namespace Quorvex
{
// A horizontal drag reduced to one number: the start, each step's offset times m_Sensitivity, the end.
class SwipeController : public InputController
{
public:
    static void DeclareFields(engine::Fields<SwipeController>& _F);

    void Awake() override;
    void OnTouchDown() override;
    void OnTouch() override;
    void OnTouchUp() override;

    float m_Sensitivity = 1.0f;

private:
    // Leaves _Out as it is for an unknown coordinate system.
    void Measure(float& _Out);

    ISwipeController* m_SwipeController = nullptr;
    engine::Ref<engine::Component> m_Receiver;
    float m_LastPos = 0.0f;
    float m_Pos = 0.0f;
    glm::vec3 m_PosBuffer{0.0f};
};
} // namespace Quorvex
