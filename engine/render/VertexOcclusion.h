#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine
{
class Mesh;

// Gentle shading of the static geometry: at start, ambient occlusion is baked into the vertex
// colours of every mesh of the scene that stands still (a collider and no rigid body), so that
// corners, the feet of walls and the undersides of shapes read darker. Each vertex casts
// m_RayCount rays over its hemisphere against the physics world; a ray that meets something
// within m_Radius world units occludes the more the nearer it is, and the vertex colour is
// multiplied by 1 - m_Strength times the occluded share. Each renderer gets its own copy of
// its mesh; shared meshes are left as they are. Costs nothing per frame.
class VertexOcclusion : public Component
{
public:
    static void DeclareFields(Fields<VertexOcclusion>& _F);
    void Start() override;

    float m_Radius = 2.0f;
    float m_Strength = 0.5f;
    int m_RayCount = 16;

    // The mesh with its colours darkened by the occlusion at each vertex; _ToWorld places it.
    std::shared_ptr<Mesh> Bake(const Mesh& _Mesh, const glm::mat4& _ToWorld) const;

private:
    // Unit directions over the hemisphere about +y, denser towards the pole (cosine weighted).
    std::vector<glm::vec3> HemisphereDirections() const;
};
} // namespace engine
