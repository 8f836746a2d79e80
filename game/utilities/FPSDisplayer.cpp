/*
 * Smooths the frame time in Update and draws it as text in OnOverlay, with m_DeltaTime as the link
 * between the two.
 */
#include "game/utilities/FPSDisplayer.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#include <cstdio>

ENGINE_REGISTER_COMPONENT(Quorvex::FPSDisplayer, "FPSDisplayer")

namespace Quorvex
{
void FPSDisplayer::DeclareFields(engine::Fields<FPSDisplayer>& _F)
{
    _F.Add("textAnchor", &FPSDisplayer::textAnchor).Add("color", &FPSDisplayer::color);
}

void FPSDisplayer::Awake() { m_Style = engine::TextStyle{}; }

// Moves a tenth of the way to the newest frame time: from 0 with steady 20 ms frames it gives 2
// ms, then 3.8 ms.
void FPSDisplayer::Update() { m_DeltaTime += (engine::Time::GetDeltaTime() - m_DeltaTime) * 0.1f; }

std::string FPSDisplayer::FormatText() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f ms (%.0f fps)", m_DeltaTime * 1000.0f, 1.0f / m_DeltaTime);
    return text;
}

void FPSDisplayer::OnOverlay()
{
    const float width = static_cast<float>(engine::Screen::GetWidth());
    const float height = static_cast<float>(engine::Screen::GetHeight());
    // Copied at every draw, so a changed field shows at once.
    m_Style.alignment = textAnchor;
    m_Style.color = color;
    // Integer division: a height of 1080 gives size 21.
    m_Style.fontSize = engine::Screen::GetHeight() / 50;
    engine::Overlay::DrawLabel(glm::vec4(width * -0.02f, height * 0.96f, width, height * 0.02f), FormatText(), m_Style);
}
} // namespace Quorvex
