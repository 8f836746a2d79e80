#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

namespace game
{
// A pooled visual effect: shown by FXManager at a place, it turns its object off once m_Delay
// seconds have passed since its last Play.
class FX : public engine::Component
{
public:
    template <class C> static void DeclareFields(engine::Fields<C>& _F) { _F.Add("m_Delay", &FX::m_Delay); }

    // Seconds the effect stays active after Play.
    float m_Delay = 1.0f;
    // Game time of the last Play. Kept at the clock's precision so that "longer than m_Delay"
    // is exact, not off by a frame.
    double m_PlayTime = 0.0;

    // Records the start, restarts the effect's particle emitters from empty and plays its sounds:
    // neither restarts by itself when its object is switched on again.
    virtual void Play();
    // Hook for effects that must end something early (a sound); nothing in the base.
    virtual void Stop() {}

    void Update() override;
};
} // namespace game
