#pragma once

#include "game/input/ITapController.h"
#include "game/input/InputController.h"

namespace Quorvex
{
// The point of a touch at the moment it begins; holding and releasing do nothing.
class TapController : public InputController
{
public:
    static void DeclareFields(engine::Fields<TapController>& _F);

    void Awake() override;
    void OnTouchDown() override;

private:
    ITapController* m_TapController = nullptr;
    engine::Ref<engine::Component> m_Receiver;
    // The last screen point measured.
    glm::vec3 m_PosBuffer{0.0f};
};
} // namespace Quorvex
