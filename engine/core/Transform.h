#pragma once

#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine
{
enum class Space
{
    SELF,
    WORLD
};

// Position, rotation and scale of a GameObject, relative to its parent. y is up and the forward
// axis is +z: a yaw of a degrees turns forward to (sin a, 0, cos a). Euler angles are degrees,
// applied z, then x, then y.
class Transform : public Component
{
public:
    glm::vec3 GetLocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const glm::vec3& _Position);
    glm::quat GetLocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const glm::quat& _Rotation);
    glm::vec3 GetLocalScale() const { return m_LocalScale; }
    void SetLocalScale(const glm::vec3& _Scale);
    glm::vec3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& _Degrees);

    glm::vec3 GetPosition() const;
    void SetPosition(const glm::vec3& _Position);
    glm::quat GetRotation() const;
    void SetRotation(const glm::quat& _Rotation);
    glm::vec3 GetEulerAngles() const;
    void SetEulerAngles(const glm::vec3& _Degrees);
    // The world scale along the local axes (exact without skew).
    glm::vec3 GetLossyScale() const;
    void SetPositionAndRotation(const glm::vec3& _Position, const glm::quat& _Rotation);

    glm::vec3 Forward() const;
    glm::vec3 Up() const;
    glm::vec3 Right() const;

    const glm::mat4& GetLocalToWorldMatrix() const;
    glm::mat4 GetWorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& _Point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& _Point) const;
    glm::vec3 TransformDirection(const glm::vec3& _Direction) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& _Direction) const;

    // Turns forward toward _Target with up as close to _WorldUp as it can be.
    void LookAt(const glm::vec3& _Target, const glm::vec3& _WorldUp = glm::vec3(0, 1, 0));
    void Rotate(const glm::vec3& _Axis, float _Degrees, Space _Space = Space::SELF);
    void Rotate(const glm::vec3& _EulerDegrees, Space _Space = Space::SELF);
    void RotateAround(const glm::vec3& _Point, const glm::vec3& _Axis, float _Degrees);
    void Translate(const glm::vec3& _Offset, Space _Space = Space::SELF);

    Transform* GetParent() const { return m_Parent; }
    void SetParent(Transform* _Parent, bool _WorldPositionStays = true);
    size_t GetChildCount() const { return m_Children.size(); }
    Transform* GetChild(size_t _Index) const { return m_Children[_Index]; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& _Path) const;
    Transform* GetRoot();
    bool IsChildOf(const Transform& _Ancestor) const;
    size_t GetSiblingIndex() const;

    // Set whenever this transform or an ancestor moves; cleared by whoever watches it.
    bool HasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool _Changed) { m_HasChanged = _Changed; }

private:
    friend class GameObject;
    friend class Scene;

    void MarkDirty();
    void DetachFromParent();

    glm::vec3 m_LocalPosition{0.0f};
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    mutable glm::mat4 m_LocalToWorld{1.0f};
    mutable bool m_WorldDirty = true;
    bool m_HasChanged = true;
};

// Rotation from Euler degrees, applied z, then x, then y; and back.
glm::quat EulerToQuat(const glm::vec3& _Degrees);
glm::vec3 QuatToEuler(const glm::quat& _Rotation);
} // namespace engine

#include "engine/core/GameObjectHierarchy.h"
