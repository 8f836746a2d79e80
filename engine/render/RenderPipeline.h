#pragma once

#include <functional>
#include <string>

namespace engine
{
// What the render step of the frame draws, as an ordered list of named passes: the cameras by
// depth first (c_CamerasOrder), then whatever other systems add, such as the user-interface
// canvas (c_CanvasOrder) and the overlay labels (c_OverlayOrder). The main loop calls
// RenderFrame once a frame; without a GL context (tests of game logic) it draws nothing.
class RenderPipeline
{
public:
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
