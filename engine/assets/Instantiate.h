#pragma once

#include "engine/assets/ObjectBuilder.h"

namespace engine
{
// Clones a template or a live hierarchy into the loaded scene; creation steps run at once.
inline GameObject* Instantiate(const TemplateRef& _Template, Transform* _Parent = nullptr)
{
    return _Template ? ObjectBuilder::Instantiate(*_Template, _Parent) : nullptr;
}
inline GameObject* Instantiate(const TemplateRef& _Template, const glm::vec3& _Position, const glm::quat& _Rotation,
                               Transform* _Parent = nullptr)
{
    return _Template ? ObjectBuilder::Instantiate(*_Template, _Position, _Rotation, _Parent) : nullptr;
}
inline GameObject* Instantiate(const GameObject& _Original, Transform* _Parent = nullptr)
{
    return ObjectBuilder::Instantiate(_Original, _Parent);
}
} // namespace engine
