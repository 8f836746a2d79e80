#include "game/effects/RotatingScript.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER_COMPONENT(game::RotatingScript, "RotatingScript")

namespace game
{
void RotatingScript::DeclareFields(engine::Fields<RotatingScript>& _F)
{
    _F.Add("xRotation", &RotatingScript::xRotation)
        .Add("yRotation", &RotatingScript::yRotation)
        .Add("zRotation", &RotatingScript::zRotation)
        .Add("SpeedRotation", &RotatingScript::SpeedRotation);
}

void RotatingScript::Update()
{
    const glm::vec3 axis(xRotation, yRotation, zRotation);
    // A zero axis has no direction: normalising it would fill the rotation with NaN.
    if (glm::dot(axis, axis) <= 0.0f)
        return;
    GetTransform().Rotate(axis, SpeedRotation, engine::Space::SELF);
}
} // namespace game
