#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/render/RenderFieldTraits.h"

#include <memory>

namespace engine
{
class Mesh;

// The mesh of an object, drawn by its MeshRenderer. In files:
//   {"type": "MeshFilter", "m_Mesh": {"primitive": "box", "size": [2, 1, 2]}}
// Meshes read from files are shared between every object with the same description and never
// change; code that wants its own mesh makes one and sets it.
class MeshFilter : public Component
{
public:
    static void DeclareFields(Fields<MeshFilter>& _F);

    const std::shared_ptr<const Mesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<const Mesh> _Mesh) { m_Mesh = std::move(_Mesh); }

    std::shared_ptr<const Mesh> m_Mesh;
};
} // namespace engine
