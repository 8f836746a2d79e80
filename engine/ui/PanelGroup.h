#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"

namespace engine
{
// Applies to its object and everything under it: the alpha multiplies down the hierarchy, and a
// group that is not interactable or does not block input switches that off for all it holds.
// Elements under a group that does not block input are not hit by the pointer at all: touches
// go through them to what lies below, or to the scene.
class PanelGroup : public Component
{
public:
    static void DeclareFields(Fields<PanelGroup>& _F);

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksInput = true;
};
} // namespace engine
