#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/painting/Brush.h"

#include <glm/vec3.hpp>

namespace engine
{
class Text;
}

namespace Velvik
{
// The painting library's demonstration, on the main camera: the camera circles the scene, the
// pointer paints where it is held (not over buttons), buttons pick blue, red or the eraser or
// clear everything, and a label tells the brush, the paint under the pointer and the coverage.
class PaintExample : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<PaintExample>& _F);

    Brush brush;
    glm::vec3 m_OrbitCenter{0.0f};
    float m_OrbitDistance = 14.0f;
    float m_OrbitHeight = 8.0f;
    // Seconds a lap; zero keeps the camera still.
    float m_LapSeconds = 40.0f;
    engine::Ref<engine::Text> m_Label;

    void Start() override;
    void Update() override;

    void UseBlue() { brush.splatChannel = 0; }
    void UseRed() { brush.splatChannel = 1; }
    // Any channel outside 0 to 3 erases.
    void UseEraser() { brush.splatChannel = 4; }
    void ClearAll();

private:
    float m_Angle = 0.0f;
};
} // namespace Velvik
