/*
 * Recolours a mesh at random when its object starts. Start copies the filter's mesh, replaces the
 * copy's colours and only then hands it to the filter, so the shared mesh is never written to.
 * Without a filter or a mesh it does nothing.
 */
#include "game/effects/RandomVertColors.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

#include <memory>
#include <vector>

ENGINE_REGISTER_COMPONENT(game::RandomVertColors, "RandomVertColors")

namespace game
{
namespace
{
// Copies what is listed here and no more: a mesh attribute added later must be added here too, or
// the recoloured object loses it.
std::shared_ptr<engine::Mesh> CopyMesh(const engine::Mesh& _Mesh)
{
    auto copy = std::make_shared<engine::Mesh>();
    copy->SetName(_Mesh.GetName() + " (own copy)");
    copy->SetVertices(_Mesh.GetVertices());
    copy->SetNormals(_Mesh.GetNormals());
    copy->SetUV(_Mesh.GetUV());
    copy->SetUV2(_Mesh.GetUV2());
    copy->SetColors(_Mesh.GetColors());
    copy->SetSubMeshCount(_Mesh.GetSubMeshCount());
    for (int i = 0; i < _Mesh.GetSubMeshCount(); ++i)
        copy->SetTriangles(_Mesh.GetTriangles(i), i);
    return copy;
}
} // namespace

void RandomVertColors::Start()
{
    engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
    if (!filter || !filter->GetMesh())
        return;
    std::shared_ptr<engine::Mesh> mesh = CopyMesh(*filter->GetMesh());
    std::vector<glm::vec4> colors;
    colors.reserve(mesh->GetVertexCount());
    // Each vertex takes three draws, so a mesh of 100 vertices moves the random sequence on by
    // 300.
    for (size_t i = 0; i < mesh->GetVertexCount(); ++i)
    {
        // Drawn in this order, one statement each: argument order is unspecified in C++.
        const float r = engine::Random::Range(0.0f, 1.0f);
        const float g = engine::Random::Range(0.0f, 1.0f);
        const float b = engine::Random::Range(0.0f, 1.0f);
        colors.emplace_back(r, g, b, 1.0f);
    }
    mesh->SetColors(std::move(colors));
    filter->SetMesh(std::move(mesh));
}
} // namespace game
