/*
 * Registers PanelGroup and lists its three fields; there is no logic here that applies them.
 */
#include "engine/ui/PanelGroup.h"

#include "engine/assets/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::PanelGroup, "PanelGroup")

namespace engine
{
void PanelGroup::DeclareFields(Fields<PanelGroup>& _F)
{
    _F.Add("m_Alpha", &PanelGroup::m_Alpha)
        .Add("m_Interactable", &PanelGroup::m_Interactable)
        .Add("m_BlocksInput", &PanelGroup::m_BlocksInput);
}
} // namespace engine
