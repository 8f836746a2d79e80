#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

namespace game
{
// Destroys its object once more than m_Delay seconds of game time have passed since creation.
class SelfDestroy : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<SelfDestroy>& _F) { _F.Add("m_Delay", &SelfDestroy::m_Delay); }

    float m_Delay = 1.0f;
    // Game time at creation, at the clock's precision.
    double m_Time = 0.0;

    void Awake() override;
    void Update() override;
};
} // namespace game
