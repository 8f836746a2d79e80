/*
 * Stores position, rotation and scale relative to the parent and derives world values by walking
 * up the parent chain. Setters write the local values and flag the whole subtree through
 * MarkDirty; GetLocalToWorldMatrix rebuilds a flagged matrix when it is next read. World setters
 * convert into the parent's space, then go through the local ones.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>

namespace engine
{
glm::quat EulerToQuat(const glm::vec3& _Degrees)
{
    const glm::vec3 r = glm::radians(_Degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& _Rotation)
{
    // Inverse of qy * qx * qz: read the angles off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(_Rotation));
    // For this rotation order m[2][1], column 2 and row 1, is -sin x. The clamp keeps a rounding
    // error just past 1 from turning asin into NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told
        // apart, so z is set to 0 and y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    // Angles come out from 0 up to 360: -30 becomes 330.
    for (int i = 0; i < 3; ++i)
        if (degrees[i] < 0.0f)
            degrees[i] += 360.0f;
    return degrees;
}

// Does not stop at a child that is already dirty: its m_HasChanged may have been cleared since,
// while its matrix was never rebuilt, and it must be set again.
void Transform::MarkDirty()
{
    m_WorldDirty = true;
    m_HasChanged = true;
    for (Transform* child : m_Children)
        child->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& _Position)
{
    m_LocalPosition = _Position;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& _Rotation)
{
    m_LocalRotation = glm::normalize(_Rotation);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& _Scale)
{
    m_LocalScale = _Scale;
    MarkDirty();
}

glm::vec3 Transform::GetLocalEulerAngles() const { return QuatToEuler(m_LocalRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& _Degrees) { SetLocalRotation(EulerToQuat(_Degrees)); }

const glm::mat4& Transform::GetLocalToWorldMatrix() const
{
    if (m_WorldDirty)
    {
        // Scale acts first, then rotation, then translation. With scale 2, yaw 90 and position (5,
        // 0, 0), the local point (1, 0, 0) goes to (2, 0, 0), then (0, 0, -2), then (5, 0, -2).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation);
        local = glm::scale(local, m_LocalScale);
        m_LocalToWorld = m_Parent ? m_Parent->GetLocalToWorldMatrix() * local : local;
        m_WorldDirty = false;
    }
    return m_LocalToWorld;
}

// Needs a nonzero scale on every axis up the chain, or the matrix has no inverse.
glm::mat4 Transform::GetWorldToLocalMatrix() const { return glm::inverse(GetLocalToWorldMatrix()); }

glm::vec3 Transform::GetPosition() const { return glm::vec3(GetLocalToWorldMatrix()[3]); }

void Transform::SetPosition(const glm::vec3& _Position)
{
    SetLocalPosition(m_Parent ? glm::vec3(m_Parent->GetWorldToLocalMatrix() * glm::vec4(_Position, 1.0f)) : _Position);
}

glm::quat Transform::GetRotation() const
{
    // Multiplies quaternions rather than reading the world matrix, so scale never gets into the
    // rotation.
    return m_Parent ? glm::normalize(m_Parent->GetRotation() * m_LocalRotation) : m_LocalRotation;
}

void Transform::SetRotation(const glm::quat& _Rotation)
{
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    SetLocalRotation(m_Parent ? glm::inverse(m_Parent->GetRotation()) * _Rotation : _Rotation);
}

glm::vec3 Transform::GetEulerAngles() const { return QuatToEuler(GetRotation()); }
void Transform::SetEulerAngles(const glm::vec3& _Degrees) { SetRotation(EulerToQuat(_Degrees)); }

glm::vec3 Transform::GetLossyScale() const { return m_Parent ? m_Parent->GetLossyScale() * m_LocalScale : m_LocalScale; }

void Transform::SetPositionAndRotation(const glm::vec3& _Position, const glm::quat& _Rotation)
{
    SetPosition(_Position);
    SetRotation(_Rotation);
}

glm::vec3 Transform::Forward() const { return GetRotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Up() const { return GetRotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Right() const { return GetRotation() * glm::vec3(1, 0, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& _Point) const
{
    return glm::vec3(GetLocalToWorldMatrix() * glm::vec4(_Point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& _Point) const
{
    return glm::vec3(GetWorldToLocalMatrix() * glm::vec4(_Point, 1.0f));
}

// Only rotation applies, so the vector keeps its length whatever the scale.
glm::vec3 Transform::TransformDirection(const glm::vec3& _Direction) const { return GetRotation() * _Direction; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& _Direction) const
{
    return glm::inverse(GetRotation()) * _Direction;
}

void Transform::LookAt(const glm::vec3& _Target, const glm::vec3& _WorldUp)
{
    const glm::vec3 forward = _Target - GetPosition();
    // A target within about a millionth of a unit gives no usable direction; the rotation stays as
    // it was.
    if (glm::dot(forward, forward) < 1e-12f)
        return;
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 up = _WorldUp;
    // Looking straight along the up axis: any right angle to it will do.
    if (glm::length(glm::cross(up, f)) < 1e-6f)
        up = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    // The cross order matters: up y with forward z gives right x, which matches the columns of an
    // unrotated basis.
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    const glm::vec3 u = glm::cross(f, r);
    const glm::mat3 basis(r, u, f);
    SetRotation(glm::quat_cast(basis));
}

void Transform::Rotate(const glm::vec3& _Axis, float _Degrees, Space _Space)
{
    // The axis may have any length but zero.
    const glm::quat q = glm::angleAxis(glm::radians(_Degrees), glm::normalize(_Axis));
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (_Space == Space::SELF)
        SetLocalRotation(m_LocalRotation * q);
    else
        SetRotation(q * GetRotation());
}

void Transform::Rotate(const glm::vec3& _EulerDegrees, Space _Space)
{
    const glm::quat q = EulerToQuat(_EulerDegrees);
    if (_Space == Space::SELF)
        SetLocalRotation(m_LocalRotation * q);
    else
        SetRotation(q * GetRotation());
}

void Transform::RotateAround(const glm::vec3& _Point, const glm::vec3& _Axis, float _Degrees)
{
    const glm::quat q = glm::angleAxis(glm::radians(_Degrees), glm::normalize(_Axis));
    // Swings the offset from the point, then turns the object by the same angle. Around the
    // origin, 90 degrees about y takes (0, 0, 1) to (1, 0, 0).
    SetPosition(_Point + q * (GetPosition() - _Point));
    SetRotation(q * GetRotation());
}

void Transform::Translate(const glm::vec3& _Offset, Space _Space)
{
    SetPosition(GetPosition() + (_Space == Space::SELF ? TransformDirection(_Offset) : _Offset));
}

// Keeps the local values and does not mark the matrix dirty; SetParent does that after linking the
// new parent.
void Transform::DetachFromParent()
{
    if (!m_Parent)
        return;
    std::erase(m_Parent->m_Children, this);
    m_Parent = nullptr;
    GetGameObject().UpdateActiveInHierarchy();
}

void Transform::SetParent(Transform* _Parent, bool _WorldPositionStays)
{
    // IsChildOf refuses a parent from this transform's own subtree; such a loop would make the
    // recursive walks endless.
    if (_Parent == m_Parent || _Parent == this || (_Parent && _Parent->IsChildOf(*this)))
        return;
    // Read before relinking, since afterwards these getters would go through the new parent.
    const glm::vec3 position = GetPosition();
    const glm::quat rotation = GetRotation();
    const glm::vec3 scale = GetLossyScale();
    DetachFromParent();
    m_Parent = _Parent;
    if (_Parent)
        _Parent->m_Children.push_back(this);
    GetGameObject().UpdateActiveInHierarchy();
    if (_WorldPositionStays)
    {
        const glm::vec3 parentScale = _Parent ? _Parent->GetLossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 becomes a local 3.
        m_LocalScale = scale / parentScale;
        SetRotation(rotation);
        SetPosition(position);
    }
    // Needed even when the local values are kept, because the cached matrix still holds the old
    // parent's.
    MarkDirty();
    GetGameObject().RefreshHierarchyActivity();
}

Transform* Transform::Find(const std::string& _Path) const
{
    const size_t slash = _Path.find('/');
    const std::string head = _Path.substr(0, slash);
    for (Transform* child : m_Children)
    {
        if (child->GetGameObject().GetName() != head)
            continue;
        if (slash == std::string::npos)
            return child;
        // When the rest of the path is not under this child, the search goes on, so a later
        // sibling of the same name can still match.
        if (Transform* found = child->Find(_Path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

Transform* Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return t;
}

bool Transform::IsChildOf(const Transform& _Ancestor) const
{
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &_Ancestor)
            return true;
    return false;
}

size_t Transform::GetSiblingIndex() const
{
    if (!m_Parent)
        return 0;
    const auto it = std::find(m_Parent->m_Children.begin(), m_Parent->m_Children.end(), this);
    return static_cast<size_t>(it - m_Parent->m_Children.begin());
}
} // namespace engine
