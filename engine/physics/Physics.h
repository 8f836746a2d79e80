#pragma once

#include "engine/core/Layers.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace engine
{
class Collider;

// Queries of the physics world as the transforms stand now (moved colliders are pushed first).
// They never hit trigger volumes, nor a solid shape that a ray starts inside. Layer masks select
// the layers of the objects hit; the default is every layer but "Ignore Raycast".
class Physics
{
public:
    static constexpr float c_Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit within _MaxDistance along _Direction (need not be unit length).
    static std::optional<RaycastHit> Raycast(const glm::vec3& _Origin, const glm::vec3& _Direction,
                                             float _MaxDistance = c_Infinity,
                                             uint32_t _LayerMask = Layers::DefaultQueryMask());
    static std::optional<RaycastHit> Raycast(const Ray& _Ray, float _MaxDistance = c_Infinity,
                                             uint32_t _LayerMask = Layers::DefaultQueryMask());
    // Every collider the sphere touches, in creation order. Pointers are valid for this frame.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& _Center, float _Radius,
                                                uint32_t _LayerMask = Layers::DefaultQueryMask());
    // Every collider the moving sphere meets, nearest first, one hit each. Colliders it overlaps at
    // the start come first, at distance 0 with the normal facing back along the sweep.
    static std::vector<RaycastHit> SphereCastAll(const glm::vec3& _Origin, float _Radius, const glm::vec3& _Direction,
                                                 float _MaxDistance = c_Infinity,
                                                 uint32_t _LayerMask = Layers::DefaultQueryMask());
    static std::vector<RaycastHit> SphereCastAll(const Ray& _Ray, float _Radius, float _MaxDistance = c_Infinity,
                                                 uint32_t _LayerMask = Layers::DefaultQueryMask());

    static glm::vec3 GetGravity();
    static void SetGravity(const glm::vec3& _Gravity);
    // Colliders of the two layers neither touch nor trigger each other.
    static void IgnoreLayerCollision(int _LayerA, int _LayerB, bool _Ignore = true);
    static bool GetIgnoreLayerCollision(int _LayerA, int _LayerB);
};
} // namespace engine
