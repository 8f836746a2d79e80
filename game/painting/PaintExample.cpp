/*
 * Runs a self-playing paint demo: each Update moves the camera along its circle, paints under a
 * held pointer and rewrites the status label. The UI methods registered here let buttons change
 * the brush's channel or wipe the paint. Coverage is not worked out here but read from
 * PaintTarget::s_Scores, which Start resets before it starts the score routine.
 */
#include "game/painting/PaintExample.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMethods.h"
#include "game/painting/PaintScoreBoard.h"
#include "game/painting/PaintTarget.h"

#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdio>

ENGINE_REGISTER_COMPONENT(Velvik::PaintExample, "PaintExample")
ENGINE_REGISTER_UI_METHOD(Velvik::PaintExample, "PaintExample", UseBlue)
ENGINE_REGISTER_UI_METHOD(Velvik::PaintExample, "PaintExample", UseRed)
ENGINE_REGISTER_UI_METHOD(Velvik::PaintExample, "PaintExample", UseEraser)
ENGINE_REGISTER_UI_METHOD(Velvik::PaintExample, "PaintExample", ClearAll)

namespace Velvik
{
namespace
{
// Names both the brush's channel and the one under the pointer. Any value outside -1 to 3 reads as
// the eraser, such as the 4 that UseEraser sets.
const char* ChannelName(int _Channel)
{
    switch (_Channel)
    {
    case 0:
        return "blue";
    case 1:
        return "red";
    case 2:
        return "green";
    case 3:
        return "yellow";
    case -1:
        return "nothing";
    default:
        return "eraser";
    }
}
} // namespace

void PaintExample::DeclareFields(engine::Fields<PaintExample>& _F)
{
    _F.Add("brush", &PaintExample::brush)
        .Add("m_OrbitCenter", &PaintExample::m_OrbitCenter)
        .Add("m_OrbitDistance", &PaintExample::m_OrbitDistance)
        .Add("m_OrbitHeight", &PaintExample::m_OrbitHeight)
        .Add("m_LapSeconds", &PaintExample::m_LapSeconds)
        .Add("m_Label", &PaintExample::m_Label);
}

void PaintExample::Start()
{
    PaintTarget::ClearScores();
    StartRoutine(PaintTarget::ScoreCoroutine());
}

void PaintExample::Update()
{
    engine::Transform& transform = GetTransform();
    // The test also keeps the division from zero. At 40 seconds a lap, a frame of 0.02 seconds
    // adds 360 * 0.02 / 40 = 0.18 degrees.
    if (m_LapSeconds > 0.0f)
        m_Angle += 360.0f * engine::Time::GetDeltaTime() / m_LapSeconds;
    const float radians = glm::radians(m_Angle);
    // Angle 0 is on the -z side of the centre, 90 degrees on the +x side. The move comes before
    // LookAt, which aims from the new position.
    transform.SetPosition(m_OrbitCenter + glm::vec3(std::sin(radians) * m_OrbitDistance, m_OrbitHeight,
                                                    -std::cos(radians) * m_OrbitDistance));
    transform.LookAt(m_OrbitCenter);

    const glm::vec2 pointer = engine::Input::GetPointerPosition();
    if (engine::Input::GetPointer() && !engine::EventSystem::IsPointerOverUI(pointer))
        PaintTarget::PaintCursor(brush);

    if (engine::Text* label = m_Label.Get())
    {
        char text[160];
        // Scores are fractions, so 0.256 shows as 26%.
        std::snprintf(text, sizeof(text), "Brush: %s   Under the pointer: %s\nBlue %.0f%%   Red %.0f%%",
                      ChannelName(brush.splatChannel), ChannelName(PaintTarget::CursorChannel()),
                      PaintTarget::s_Scores.x * 100.0f, PaintTarget::s_Scores.y * 100.0f);
        label->SetText(text);
    }
}

// ClearAllPaint drops the board's tile counts but leaves its scores, so only the refresh queued
// afterwards can zero them.
void PaintExample::ClearAll()
{
    PaintTarget::ClearAllPaint();
    // Measured again, so the coverage shown drops to zero too.
    for (PaintTarget* target : GetGameObject().GetScene().FindComponents<PaintTarget>())
        if (target->validTarget)
            PaintScoreBoard::Get(GetGameObject().GetScene()).Enqueue(*target);
}
} // namespace Velvik
