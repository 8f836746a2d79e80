#pragma once

#include <functional>
#include <string>

namespace engine
{
// What the render step of the frame draws, as an ordered list of named passes: the light's
// shadow map (c_ShadowsOrder), the window cleared to black (c_ClearOrder), the cameras by depth
// (c_CamerasOrder), then whatever other systems add, such as the user-interface canvas
// (c_CanvasOrder) and the overlay labels (c_OverlayOrder). The main loop calls RenderFrame
// once a frame; without a GL context (tests of game logic) it draws nothing.
class RenderPipeline
{
public:
    // The light's shadow map, then the window cleared, before the cameras: nothing switches
    // targets between the clear and the cameras' drawing, so a tiled rasteriser never stores
    // and reloads the half-drawn window.
    static constexpr int c_ShadowsOrder = -20;
    static constexpr int c_ClearOrder = -10;
    static constexpr int c_CamerasOrder = 0;
    static constexpr int c_CanvasOrder = 100;
    static constexpr int c_OverlayOrder = 200;

    // Adds a pass, or replaces the pass of that name. Equal orders run in the order added.
    static void AddPass(const std::string& _Name, int _Order, std::function<void()> _Run);
    static void RemovePass(const std::string& _Name);
    static bool HasPass(const std::string& _Name);

    static void RenderFrame();
    // Every enabled camera on an active object of the active scene, by depth.
    static void RenderCameras();
};
} // namespace engine
