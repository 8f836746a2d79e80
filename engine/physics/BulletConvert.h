/*
 * Converts vectors and quaternions between glm and Bullet, one component at a time. Bullet's
 * quaternion constructor takes w last and glm's takes it first, hence the differing argument
 * order.
 */
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine
{
inline btVector3 ToBt(const glm::vec3& _V) { return btVector3(_V.x, _V.y, _V.z); }
inline glm::vec3 ToGlm(const btVector3& _V) { return glm::vec3(_V.x(), _V.y(), _V.z()); }
inline btQuaternion ToBt(const glm::quat& _Q) { return btQuaternion(_Q.x, _Q.y, _Q.z, _Q.w); }
inline glm::quat ToGlm(const btQuaternion& _Q) { return glm::quat(_Q.w(), _Q.x(), _Q.y(), _Q.z()); }
} // namespace engine
