#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "game/navigation/NodePath.h"

#include <glm/gtc/quaternion.hpp>

namespace Quorvex
{
// Moves its object along its node path at a constant speed, turning smoothly toward the way it
// travels.
class NodeAgent : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<NodeAgent>& _F);

    NodePath m_NodePath;
    float m_Speed = 0.0f;
    // Share of the remaining turn made per second.
    float m_RotLerpFactor = 0.0f;
    // Since the start, never wrapped.
    float m_Distance = 0.0f;
    bool m_HasRotation = false;
    glm::quat m_Rotation{1.0f, 0.0f, 0.0f, 0.0f};

    void Start() override;
    void Update() override;
};
} // namespace Quorvex
