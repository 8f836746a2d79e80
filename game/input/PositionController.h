#pragma once

#include "game/input/IPositionController.h"
#include "game/input/InputController.h"

namespace Quorvex
{
// A drag in two or three dimensions: the start position, then each step's offset times
// m_Sensitivity, then the end position.
class PositionController : public InputController
{
public:
    static void DeclareFields(engine::Fields<PositionController>& _F);

    void Awake() override;
    void OnTouchDown() override;
    void OnTouch() override;
    void OnTouchUp() override;

    float m_Sensitivity = 1.0f;

private:
    // Leaves _Out as it is for an unknown coordinate system.
    void Measure(glm::vec3& _Out) const;

    IPositionController* m_PositionController = nullptr;
    engine::Ref<engine::Component> m_Receiver;
    glm::vec3 m_LastPos{0.0f};
    glm::vec3 m_PosBuffer{0.0f};
};
} // namespace Quorvex
