/*
 * Holds a renderer's material list and works out the world box of its mesh. m_OwnMaterials records
 * whether the list is private: GetMaterials copies shared materials once and sets it, and the two
 * setters decide it outright. The mesh is not stored here but looked up through the MeshFilter on
 * each call.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

ENGINE_REGISTER_COMPONENT(engine::MeshRenderer, "MeshRenderer")

namespace engine
{
void MeshRenderer::DeclareFields(Fields<MeshRenderer>& _F) { _F.Add("m_Materials", &MeshRenderer::m_Materials); }

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> _Materials)
{
    m_Materials = std::move(_Materials);
    // Clearing the flag makes the next GetMaterials copy the new list, even if the old one was
    // already private.
    m_OwnMaterials = false;
}

std::shared_ptr<Material> MeshRenderer::GetSharedMaterial() const
{
    return m_Materials.empty() ? nullptr : m_Materials.front();
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::GetMaterials()
{
    if (!m_OwnMaterials)
    {
        // Null entries stay null, so the remaining materials keep their sub-mesh index.
        for (std::shared_ptr<Material>& material : m_Materials)
            if (material)
                material = std::make_shared<Material>(*material);
        m_OwnMaterials = true;
    }
    return m_Materials;
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> _Materials)
{
    m_Materials = std::move(_Materials);
    m_OwnMaterials = true;
}

Material* MeshRenderer::GetMaterial()
{
    const auto& materials = GetMaterials();
    return materials.empty() ? nullptr : materials.front().get();
}

const Mesh* MeshRenderer::GetMesh() const
{
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->GetMesh().get() : nullptr;
}

Bounds MeshRenderer::GetBounds() const
{
    const Transform& transform = GetTransform();
    const Mesh* mesh = GetMesh();
    if (!mesh || mesh->GetVertexCount() == 0)
        return Bounds{transform.GetPosition(), glm::vec3(0.0f)};
    const Bounds& local = mesh->GetBounds();
    const glm::mat4& matrix = transform.GetLocalToWorldMatrix();
    // Starts as a point at the transformed centre, so the world origin is not drawn into the box.
    Bounds world{glm::vec3(matrix * glm::vec4(local.center, 1.0f)), glm::vec3(0.0f)};
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of corner pick the signs: 0 is (-,-,-), 5 is (+,-,+).
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        world.Encapsulate(glm::vec3(matrix * glm::vec4(local.center + local.extents * sign, 1.0f)));
    }
    return world;
}
} // namespace engine
