#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/RenderFieldTraits.h"

#include <memory>
#include <vector>

namespace engine
{
class Material;
class Mesh;

// Draws the mesh of the object's MeshFilter with one material per sub-mesh (material i draws
// sub-mesh i; missing materials leave their sub-meshes undrawn, extra ones are ignored). Drawn
// by every enabled camera whose culling mask holds the object's layer, while the renderer is
// enabled and its object active. In files:
//   {"type": "MeshRenderer", "m_Materials": [{"shader": "Standard", "color": "#7FA0C0"}]}
class MeshRenderer : public Component
{
public:
    static void DeclareFields(Fields<MeshRenderer>& _F);

    // The materials as set, possibly shared with other objects (a template's clones share them).
    const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return m_Materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> _Materials);
    std::shared_ptr<Material> GetSharedMaterial() const;

    // This object's own materials: on the first ask each shared material is replaced by a copy
    // that only this renderer uses, so changing them never shows on another object.
    const std::vector<std::shared_ptr<Material>>& GetMaterials();
    // Taken as this object's own, as they are.
    void SetMaterials(std::vector<std::shared_ptr<Material>> _Materials);
    // The first of this object's own materials; null when it has none.
    Material* GetMaterial();

    // The MeshFilter's mesh; null without one.
    const Mesh* GetMesh() const;
    // World-space box around the mesh where the object is now; empty at the object's position
    // without a mesh.
    Bounds GetBounds() const;

    std::vector<std::shared_ptr<Material>> m_Materials;

private:
    bool m_OwnMaterials = false;
};
} // namespace engine
