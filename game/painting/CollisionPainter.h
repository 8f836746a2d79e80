#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "game/painting/Brush.h"

namespace Velvik
{
// Paints every paintable object its own object touches, one splat per contact point, when the
// contact begins and at every physics step while it lasts.
class CollisionPainter : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<CollisionPainter>& _F);

    Brush brush;
    // A random channel 0 to 3 for each contact point (the brush keeps the last one).
    bool RandomChannel = false;

    void OnCollisionEnter(const engine::Collision& _Collision) override { HandleCollision(_Collision); }
    void OnCollisionStay(const engine::Collision& _Collision) override { HandleCollision(_Collision); }

private:
    void HandleCollision(const engine::Collision& _Collision);
};
} // namespace Velvik
