/*
 * Registers the mesh-holding component by name and declares its single field for loading.
 */
#include "engine/render/MeshFilter.h"

#include "engine/assets/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::MeshFilter, "MeshFilter")

namespace engine
{
void MeshFilter::DeclareFields(Fields<MeshFilter>& _F) { _F.Add("m_Mesh", &MeshFilter::m_Mesh); }
} // namespace engine
