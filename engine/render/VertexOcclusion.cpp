/*
 * Darkens vertex colours by how much nearby collision geometry surrounds each vertex. Start picks
 * the meshes of the scene that qualify and swaps each for the copy Bake returns. Bake turns one
 * shared set of hemisphere directions about every vertex normal, casts them as rays in world space
 * and scales the colour by the result. Since it multiplies the colours already there, baking a
 * baked mesh darkens it again.
 */
#include "engine/render/VertexOcclusion.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::VertexOcclusion, "VertexOcclusion")

namespace engine
{
namespace
{
// Rays start this far off the surface, so they leave the shape they start on, and a little
// higher: shapes stand on floors whose top is level with their feet, and a ray that starts on a
// surface does not meet it.
constexpr float c_StartOffset = 0.02f;
constexpr float c_StartLift = 0.03f;
} // namespace

void VertexOcclusion::DeclareFields(Fields<VertexOcclusion>& _F)
{
    _F.Add("m_Radius", &VertexOcclusion::m_Radius)
        .Add("m_Strength", &VertexOcclusion::m_Strength)
        .Add("m_RayCount", &VertexOcclusion::m_RayCount);
}

std::vector<glm::vec3> VertexOcclusion::HemisphereDirections() const
{
    // A golden-angle spiral over the disc, lifted onto the hemisphere: even, and the same on
    // every run.
    const int count = std::clamp(m_RayCount, 1, 256);
    std::vector<glm::vec3> directions;
    const float golden = 2.39996323f;
    for (int i = 0; i < count; ++i)
    {
        // The square root gives each point an equal share of the disc's area. With 16 rays, r runs
        // from 0.18 for the first, almost along the pole, to 0.98 for the last, almost flat.
        const float r = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        const float angle = golden * static_cast<float>(i);
        // The height completes a unit vector; the max keeps a rounding error from reaching the
        // square root as a negative number.
        directions.emplace_back(r * std::cos(angle), std::sqrt(std::max(0.0f, 1.0f - r * r)), r * std::sin(angle));
    }
    return directions;
}

std::shared_ptr<Mesh> VertexOcclusion::Bake(const Mesh& _Mesh, const glm::mat4& _ToWorld) const
{
    const std::vector<glm::vec3>& positions = _Mesh.GetVertices();
    const std::vector<glm::vec3>& normals = _Mesh.GetNormals();
    std::vector<glm::vec4> colors = _Mesh.GetColors();
    // A mesh without colours starts out white, so the shade alone becomes its colour.
    colors.resize(positions.size(), glm::vec4(1.0f));
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
    const glm::mat3 normalToWorld = glm::transpose(glm::inverse(glm::mat3(_ToWorld)));
    const std::vector<glm::vec3> hemisphere = HemisphereDirections();
    // The radius divides the hit distance below, so it must not be zero.
    const float radius = std::max(m_Radius, 1e-3f);
    // Vertices that have no normal keep their colour.
    for (size_t i = 0; i < positions.size() && i < normals.size(); ++i)
    {
        const glm::vec3 normal = glm::normalize(normalToWorld * normals[i]);
        // A frame about the normal for the hemisphere's directions.
        const glm::vec3 side =
            glm::normalize(glm::cross(normal, std::abs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
        // Already unit length, as side and normal are perpendicular unit vectors. The helper axis
        // switches to x for steep normals because a cross product with a parallel y axis would be
        // zero.
        const glm::vec3 forward = glm::cross(side, normal);
        const glm::vec3 origin = glm::vec3(_ToWorld * glm::vec4(positions[i], 1.0f)) + normal * c_StartOffset +
                                 glm::vec3(0.0f, c_StartLift, 0.0f);
        float occluded = 0.0f;
        for (const glm::vec3& d : hemisphere)
        {
            const glm::vec3 direction = side * d.x + normal * d.y + forward * d.z;
            // With a radius of 2, a hit at distance 0.5 adds 0.75 and one at the full radius adds
            // nothing.
            if (const std::optional<RaycastHit> hit = Physics::Raycast(origin, direction, radius))
                occluded += 1.0f - hit->distance / radius;
        }
        // If 8 of 16 rays add 0.75 each, the share is 6 / 16 = 0.375, and a strength of 0.5 gives
        // a shade of 0.8125.
        const float shade =
            1.0f - std::clamp(m_Strength, 0.0f, 1.0f) * occluded / static_cast<float>(hemisphere.size());
        colors[i] = glm::vec4(glm::vec3(colors[i]) * shade, colors[i].a);
    }

    // Only what is set here reaches the copy, so any further vertex data has to be passed on here
    // too.
    auto baked = std::make_shared<Mesh>();
    baked->SetName(_Mesh.GetName() + " (occlusion)");
    baked->SetVertices(positions);
    baked->SetNormals(normals);
    baked->SetUV(_Mesh.GetUV());
    baked->SetUV2(_Mesh.GetUV2());
    baked->SetColors(std::move(colors));
    baked->SetSubMeshCount(_Mesh.GetSubMeshCount());
    for (int subMesh = 0; subMesh < _Mesh.GetSubMeshCount(); ++subMesh)
        baked->SetTriangles(_Mesh.GetTriangles(subMesh), subMesh);
    return baked;
}

void VertexOcclusion::Start()
{
    for (MeshFilter* filter : GetGameObject().GetScene().FindComponents<MeshFilter>())
    {
        const GameObject& object = filter->GetGameObject();
        // The bake uses the object's placement at this moment and would be wrong once a body moved
        // it.
        if (!filter->GetMesh() || !object.GetComponent<MeshRenderer>() || !object.GetComponent<Collider>() ||
            object.GetComponent<Rigidbody>())
            continue;
        filter->SetMesh(Bake(*filter->GetMesh(), filter->GetTransform().GetLocalToWorldMatrix()));
    }
}
} // namespace engine
