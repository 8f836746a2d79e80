#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace engine
{
// Components that draw authoring lines implement this: while debug lines are on, the render
// step calls OnDebugDraw of every active and enabled one after the cameras, every frame.
class DebugDrawer
{
public:
    virtual ~DebugDrawer() = default;
    virtual void OnDebugDraw() = 0;
};

// Lines over the main camera's image, drawn after the cameras and before the canvas, without
// depth test so that paths stay visible through the scenery. Off by default; lines are asked for
// from OnDebugDraw and live for one frame.
class DebugLines
{
public:
    struct Line
    {
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        glm::vec4 color{1.0f};
    };

    // Adds or removes the render pass.
    static void SetEnabled(bool _Enabled);
    static bool IsEnabled() { return s_Enabled; }

    static void AddLine(const glm::vec3& _From, const glm::vec3& _To, const glm::vec4& _Color);
    static void AddPolyline(const std::vector<glm::vec3>& _Points, const glm::vec4& _Color, bool _Closed = false);
    // A small three-axis cross.
    static void AddMarker(const glm::vec3& _Point, float _Size, const glm::vec4& _Color);

    // The lines of the last pass (tests and tools).
    static const std::vector<Line>& GetLastLines() { return s_LastLines; }

    // The render pass: gathers the drawers' lines and draws them.
    static void RenderPass();

private:
    static void Draw(const std::vector<Line>& _Lines);

    static inline bool s_Enabled = false;
    static inline std::vector<Line> s_Lines;
    static inline std::vector<Line> s_LastLines;
};
} // namespace engine
