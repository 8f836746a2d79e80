#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/ui/Overlay.h"

#include <glm/vec4.hpp>

#include <string>

namespace Quorvex
{
// A smoothed frame time and frame rate in a corner of the screen, as an overlay label.
class FPSDisplayer : public engine::Component, public engine::OverlayDrawer
{
public:
    static void DeclareFields(engine::Fields<FPSDisplayer>& _F);

    engine::TextAnchor textAnchor = engine::TextAnchor::LOWER_RIGHT;
    glm::vec4 color{1.0f};

    float GetDeltaTime() const { return m_DeltaTime; }
    // "16.7 ms (60 fps)" for the smoothed frame time.
    std::string FormatText() const;

    void Awake() override;
    void Update() override;
    void OnOverlay() override;

private:
    float m_DeltaTime = 0.0f;
    engine::TextStyle m_Style;
};
} // namespace Quorvex
