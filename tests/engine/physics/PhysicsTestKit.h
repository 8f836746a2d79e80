/*
 * Builds the small scenes of the physics tests: each helper creates a named object, places it and
 * returns the collider it added, so a test can go on adjusting it. The returned references point
 * to objects that belong to the scene and are valid only while it keeps them.
 */
#pragma once

#include "TestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <string>
#include <vector>

namespace physics_test
{
inline engine::GameObject& MakeObject(engine::Scene& _Scene, const std::string& _Name, const glm::vec3& _Position)
{
    engine::GameObject& object = _Scene.CreateObject(_Name);
    object.GetTransform().SetPosition(_Position);
    return object;
}

// The size is in local units, before the object's scale. The collider is solid unless a trigger is
// asked for.
inline engine::BoxCollider& AddBox(engine::Scene& _Scene, const std::string& _Name, const glm::vec3& _Position,
                                   const glm::vec3& _Size, bool _Trigger = false)
{
    engine::BoxCollider& box = *MakeObject(_Scene, _Name, _Position).AddComponent<engine::BoxCollider>();
    box.SetSize(_Size);
    box.SetTrigger(_Trigger);
    return box;
}

inline engine::SphereCollider& AddSphere(engine::Scene& _Scene, const std::string& _Name, const glm::vec3& _Position,
                                         float _Radius, bool _Trigger = false)
{
    engine::SphereCollider& sphere = *MakeObject(_Scene, _Name, _Position).AddComponent<engine::SphereCollider>();
    sphere.SetRadius(_Radius);
    sphere.SetTrigger(_Trigger);
    return sphere;
}

// A 2 x 2 square in the local xz plane, corner at the origin, as two triangles; its second
// texture coordinates are an affine map of (x, z), so any point's value is known.
inline glm::vec2 QuadUv2(float _X, float _Z) { return {0.1f + 0.4f * _X, 0.2f + 0.3f * _Z}; }

inline engine::MeshCollider& AddQuad(engine::Scene& _Scene, const std::string& _Name, const glm::vec3& _Position)
{
    engine::MeshCollider& mesh = *MakeObject(_Scene, _Name, _Position).AddComponent<engine::MeshCollider>();
    const std::vector<glm::vec3> positions{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    std::vector<glm::vec2> uv2;
    // The corner (2, 2) gets (0.9, 0.8). As the map is affine, interpolating inside either
    // triangle gives what QuadUv2 returns for that point.
    for (const glm::vec3& p : positions)
        uv2.push_back(QuadUv2(p.x, p.z));
    // Both triangles are wound so that their normals point up along y, and they share the diagonal
    // from (0, 0) to (2, 2).
    mesh.SetMesh(positions, {0, 2, 1, 0, 3, 2}, uv2);
    return mesh;
}

// Keeps the order of the input, so a test can check the order of query results too. The pointers
// must not be null.
inline std::vector<std::string> NamesOf(const std::vector<engine::Collider*>& _Colliders)
{
    std::vector<std::string> names;
    for (const engine::Collider* c : _Colliders)
        names.push_back(c->GetGameObject().GetName());
    return names;
}
} // namespace physics_test
