#pragma once

#include "engine/ui/Overlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Image;
class Material;
class Mesh;
class RenderTexture;
class Scene;
class Text;
class Texture;
class Texture2D;
struct TextMeshCache;
struct UINode;

// Draws the user interface: every canvas of a scene over what the cameras left, then the overlay
// labels. Images are quads shaped in the shader: plain ones (no sprite; a fill only along an
// axis and without an outline, cut as geometry) are gathered into one mesh per run between other
// draws, outline rings as frames around a hole, so a HUD costs a few draws and no pixels inside
// its rings (those drawn on their own too); images with a sprite, a radial fill or a filled outline are one draw each.
// Texts are meshes of glyph quads kept by their label until the text or its look changes.
class UIRenderer
{
public:
    // The render step's passes (see RenderPipeline): the active scene's canvases, then its
    // overlay labels, into the window.
    static void RenderCanvases();
    static void RenderOverlay();
    // Both for one scene into a target (null: the window), sized as the target is.
    static void Render(const Scene& _Scene, RenderTexture* _Target);

    void DrawImage(Image& _Image, const UINode& _Node);
    void DrawText(Text& _Text, const UINode& _Node);
    void DrawOverlayLabel(const Overlay::Label& _Label);

private:
    struct TextDraw
    {
        std::string text;
        std::string font;
        bool bold = false;
        TextLayoutSettings layout;
        glm::vec4 color{1.0f};
        int outline = 0;
        glm::vec4 outlineColor{0.0f};
        glm::vec2 shadowOffset{0.0f};
        glm::vec4 shadowColor{0.0f};
    };

    // Plain images waiting to be drawn as one mesh (see UI.glsl pass 2 for what each holds).
    struct PlainImageBatch
    {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> shapes;
        std::vector<glm::vec2> local;
        std::vector<glm::vec2> edges;
        std::vector<glm::vec4> colors;
        std::vector<uint32_t> indices;
    };

    UIRenderer();
    ~UIRenderer();
    static UIRenderer& Get();

    void DrawCanvases(const Scene& _Scene, const glm::vec2& _Size);
    void DrawOverlay(const Scene& _Scene, const glm::vec2& _Size);
    void AddPlainImage(const Image& _Image, const UINode& _Node, const glm::vec4& _Color);
    // Draws the gathered plain images; called before any other draw, so the order holds.
    void FlushPlainImages();
    // Lays the text out in pixels from the box's corner, unless the cache already holds it.
    static void BuildTextMesh(const TextDraw& _Draw, TextMeshCache& _Cache);
    void DrawTextMesh(const TextMeshCache& _Cache, const glm::mat3& _ToScreen, const UIRect& _Rect, float _Scale,
                      const glm::vec4& _Tint, float _Alpha);

    std::unique_ptr<Material> m_Material;
    std::unique_ptr<Mesh> m_Quad;
    // The unit quad with a hole, for a ring drawn on its own.
    std::unique_ptr<Mesh> m_Frame;
    std::unique_ptr<Mesh> m_PlainImagesMesh;
    PlainImageBatch m_PlainImages;
    glm::mat4 m_Projection{1.0f};
    // One mesh per overlay label of a pass, reused frame after frame.
    std::vector<std::unique_ptr<TextMeshCache>> m_LabelMeshes;
    size_t m_LabelIndex = 0;
};
} // namespace engine
