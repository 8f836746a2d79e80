#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

namespace game
{
// Spins its object about an axis of its own, by a fixed angle every frame (so the speed follows
// the frame rate).
class RotatingScript : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<RotatingScript>& _F);

    // The spin axis in the object's own axes; its length does not matter, zero spins nothing.
    float xRotation = 0.0f;
    float yRotation = 0.0f;
    float zRotation = 0.0f;
    // Degrees per frame.
    float SpeedRotation = 5.0f;

    void Update() override;
};
} // namespace game
