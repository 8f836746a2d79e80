#pragma once

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeBuilder.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIBatcher.h"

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
// labels. A pass gathers its draws and hands them to UIBatcher, which merges them into as few
// draws as their overlaps allow: images without a sprite are triangles of one mesh (cut by
// ShapeBuilder to what can show, their edges shaped in the shader, the insides of large ones
// drawn in a flat colour by a pass of their own), texts the glyph quads of their atlas
// page, images with a sprite quads of their own. A text keeps its glyph quads until its text or
// look changes.
class UIRenderer
{
public:
    // The render step's passes (see RenderPipeline): the active scene's canvases, then its
    // overlay labels, into the window.
    static void RenderCanvases();
    static void RenderOverlay();
    // Both for one scene into a target (null: the window), sized as the target is.
    static void Render(const Scene& _Scene, RenderTexture* _Target);

    // What the last canvas pass drew (benchmarks, tests): its draw calls and the screen pixels
    // its triangles cover, overlap counted as often as it is drawn.
    struct Stats
    {
        int draws = 0;
        double pixels = 0.0;
    };
    static const Stats& GetLastStats() { return Get().m_Stats; }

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

    // Glyph quads of the pass, in screen pixels, their colours tinted and faded.
    struct TextVertices
    {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec2> uv;
        std::vector<glm::vec4> colors;
        std::vector<uint32_t> indices;
    };

    // An image with a sprite, drawn on its own.
    struct SpriteDraw
    {
        const Mesh* mesh = nullptr;
        glm::mat4 objectToWorld{1.0f};
        MaterialPropertyBlock properties;
    };

    // What one item of the batcher draws: a range of the shape or text indices, or a sprite.
    struct ItemDraw
    {
        uint32_t first = 0;
        uint32_t count = 0;
        size_t sprite = 0;
    };

    UIRenderer();
    ~UIRenderer();
    static UIRenderer& Get();

    void DrawCanvases(const Scene& _Scene, const glm::vec2& _Size);
    void DrawOverlay(const Scene& _Scene, const glm::vec2& _Size);
    void BeginBatches(const glm::vec2& _Size);
    // Draws what the pass gathered, batch by batch.
    void FlushBatches();
    void DrawSprite(const Image& _Image, const UINode& _Node, const glm::vec4& _Color,
                    std::shared_ptr<const Texture> _Texture);
    // Lays the text out in pixels from the box's corner, unless the cache already holds it.
    static void BuildTextMesh(const TextDraw& _Draw, TextMeshCache& _Cache);
    void AddTextMesh(const TextMeshCache& _Cache, const glm::mat3& _ToScreen, const UIRect& _Rect, float _Scale,
                     const glm::vec4& _Tint, float _Alpha);

    std::unique_ptr<Material> m_Material;
    std::unique_ptr<Mesh> m_Quad;
    // Frames (a quad with a hole) for the outlined sprites of a pass, reused pass after pass.
    std::vector<std::unique_ptr<Mesh>> m_Frames;
    size_t m_FramesUsed = 0;
    std::unique_ptr<Mesh> m_ShapeMesh;
    std::unique_ptr<Mesh> m_TextMesh;
    UIBatcher m_Batcher;
    std::vector<ItemDraw> m_Items;
    ShapeVertices m_Shapes;
    // An image's pieces on the screen for the batcher, reused image after image.
    std::vector<glm::vec2> m_Corners;
    std::vector<uint32_t> m_CornerCounts;
    TextVertices m_Texts;
    std::vector<SpriteDraw> m_Sprites;
    glm::mat4 m_Projection{1.0f};
    // One glyph cache per overlay label of a pass, reused frame after frame.
    std::vector<std::unique_ptr<TextMeshCache>> m_LabelMeshes;
    size_t m_LabelIndex = 0;
    Stats m_Stats;
};
} // namespace engine
