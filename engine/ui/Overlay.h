#pragma once

#include "engine/ui/TextAnchor.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine
{
class UIRenderer;

// How an overlay label looks; sizes in screen pixels.
struct TextStyle
{
    TextAnchor alignment = TextAnchor::UPPER_LEFT;
    glm::vec4 color{1.0f};
    int fontSize = 16;
    std::string font = "DejaVu Sans";
    bool bold = false;
};

// Components that draw immediate-mode overlay labels implement this: the render step calls
// OnOverlay of every active and enabled one after the canvases, every frame.
class OverlayDrawer
{
public:
    virtual ~OverlayDrawer() = default;
    virtual void OnOverlay() = 0;
};

// Immediate-mode labels over everything else, placed in screen pixels with the origin at the
// top left, as overlay code expects. Only OnOverlay may draw; a label asked for at another
// time is dropped.
class Overlay
{
public:
    struct Label
    {
        // x, y, width, height; pixels from the top left.
        glm::vec4 rect{0.0f};
        std::string text;
        TextStyle style;
    };

    static void DrawLabel(const glm::vec4& _Rect, const std::string& _Text, const TextStyle& _Style);
    // The labels of the last overlay pass, in order.
    static const std::vector<Label>& GetLastLabels() { return s_Labels; }

private:
    friend class UIRenderer;
    static void BeginPass(UIRenderer* _Renderer);
    static void EndPass();

    static inline UIRenderer* s_Renderer = nullptr;
    static inline std::vector<Label> s_Labels;
};
} // namespace engine
