/*
 * Advances an object along a node path each frame and eases its rotation toward the direction of
 * the step. Start resets the travelled distance and the rotation state; Update then hands the old
 * and new distance to the path, which returns the point and writes the target rotation. The second
 * half loads and copies the path itself, leaving the chain of links to be built on first use.
 */
#include "game/navigation/NodeAgent.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/navigation/Node.h"

#include <glm/common.hpp>

#include <algorithm>

ENGINE_REGISTER_COMPONENT(Quorvex::NodeAgent, "NodeAgent")

namespace Quorvex
{
void NodeAgent::DeclareFields(engine::Fields<NodeAgent>& _F)
{
    _F.Add("m_NodePath", &NodeAgent::m_NodePath)
        .Add("m_Speed", &NodeAgent::m_Speed)
        .Add("m_RotLerpFactor", &NodeAgent::m_RotLerpFactor);
}

void NodeAgent::Start()
{
    m_Distance = 0.0f;
    // Makes the first Update take the path's rotation at once instead of turning toward it from
    // the object's placed rotation.
    m_HasRotation = false;
    m_Rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void NodeAgent::Update()
{
    const float dt = engine::Time::GetDeltaTime();
    const float next = m_Distance + m_Speed * dt;
    engine::Transform& transform = GetTransform();
    // m_Rotation keeps its former value when the path finds no direction for this step.
    transform.SetPosition(m_NodePath.MoveByDistance(m_Distance, next, m_Rotation));
    if (m_HasRotation)
    {
        // With a factor of 5 and a frame of 0.02 s, t is 0.1. The clamp stops a long frame from
        // turning past the target.
        const float t = std::clamp(dt * m_RotLerpFactor, 0.0f, 1.0f);
        glm::quat from = transform.GetRotation();
        // The shorter way round.
        const glm::quat to = glm::dot(from, m_Rotation) < 0.0f ? -m_Rotation : m_Rotation;
        // A weighted sum of two unit quaternions is shorter than one, so it is normalized before
        // use.
        transform.SetRotation(glm::normalize(from * (1.0f - t) + to * t));
    }
    else
    {
        m_HasRotation = true;
        transform.SetRotation(m_Rotation);
    }
    m_Distance = next;
}
} // namespace Quorvex

namespace engine
{
bool FieldTraits<Quorvex::NodePath>::Read(const nlohmann::json& _J, Quorvex::NodePath& _V, LoadContext& _Ctx)
{
    if (!_J.is_object())
        return _Ctx.Fail("expected a node path {\"m_Path\", \"m_MovingMode\"}, found " + LoadContext::Describe(_J));
    for (const auto& [key, value] : _J.items())
        if (key != "m_Path" && key != "m_MovingMode")
            return _Ctx.Fail("unknown node path field \"" + key + "\"");
    if (_J.contains("m_Path"))
    {
        _Ctx.Push("m_Path");
        const bool ok = FieldTraits<std::vector<Ref<Quorvex::Node>>>::Read(_J["m_Path"], _V.m_Path, _Ctx);
        _Ctx.Pop();
        if (!ok)
            return false;
        // Checked only when the key is present; an absent list leaves the path as it was. The key
        // is pushed again so that the failure is reported under it.
        if (_V.m_Path.size() < 2)
        {
            _Ctx.Push("m_Path");
            _Ctx.Fail("a node path needs two nodes or more");
            _Ctx.Pop();
            return false;
        }
    }
    if (_J.contains("m_MovingMode"))
    {
        _Ctx.Push("m_MovingMode");
        const bool ok = FieldTraits<Quorvex::NodePath::MovingMode>::Read(_J["m_MovingMode"], _V.m_MovingMode, _Ctx);
        _Ctx.Pop();
        if (!ok)
            return false;
    }
    return true;
}

void FieldTraits<Quorvex::NodePath>::Copy(const Quorvex::NodePath& _From, Quorvex::NodePath& _To, const CloneMap& _Map)
{
    FieldTraits<std::vector<Ref<Quorvex::Node>>>::Copy(_From.m_Path, _To.m_Path, _Map);
    _To.m_MovingMode = _From.m_MovingMode;
    // The links cached in the source belong to its own nodes, so the copy drops them and rebuilds
    // from its remapped node list.
    _To.m_HasCache = false;
    _To.m_NodeLinks.clear();
    _To.m_Length = 0.0f;
}
} // namespace engine
