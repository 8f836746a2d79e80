/*
 * Draws canvases and the overlay in as few draws as their overlaps allow. A pass starts with
 * BeginBatches; DrawImage, DrawText and DrawOverlayLabel then append geometry to shared arrays,
 * and FlushBatches sorts, uploads and draws it. Each piece of work is added to m_Batcher and to
 * m_Items together, so one index names it in both; breaking that pairing would draw the wrong
 * triangles. Shapes and texts are stored in screen pixels and merged into shared meshes, while a
 * sprite keeps its own matrix, properties and draw.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/GLCached.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeshCache.h"
#include "engine/ui/UILayout.h"

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat2x2.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine
{
namespace
{
// These go to DrawMesh as the pass of the material's shader, so they must match the order of the
// passes there.
constexpr int c_ImagePass = 0;
constexpr int c_TextPass = 1;
constexpr int c_ShapesPass = 2;
constexpr int c_InsidesPass = 3;
constexpr int c_OpaqueInsidesPass = 4;
// Screen pixels of an opaque inside drawn without blending (a draw of its own).
constexpr double c_MinOpaquePixels = 65536.0;
// Nodes fainter than this are not drawn at all (hidden views).
constexpr float c_MinAlpha = 0.002f;

// The initialiser runs for its side effect, adding both passes to the pipeline during static
// initialisation; the bool just gives it something to initialise.
const bool s_PassesAdded = []
{
    RenderPipeline::AddPass("Canvas", RenderPipeline::c_CanvasOrder, &UIRenderer::RenderCanvases);
    RenderPipeline::AddPass("Overlay", RenderPipeline::c_OverlayOrder, &UIRenderer::RenderOverlay);
    return true;
}();

// The offset moves from the third column to the fourth, and z passes through unchanged.
glm::mat4 ToMat4(const glm::mat3& _M)
{
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(_M[0].x, _M[0].y, 0.0f, 0.0f);
    m[1] = glm::vec4(_M[1].x, _M[1].y, 0.0f, 0.0f);
    m[3] = glm::vec4(_M[2].x, _M[2].y, 0.0f, 1.0f);
    return m;
}

glm::mat3 Translate(const glm::vec2& _Offset)
{
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(_Offset, 1.0f);
    return m;
}

glm::mat3 Scale(const glm::vec2& _Scale)
{
    glm::mat3 m(1.0f);
    m[0].x = _Scale.x;
    m[1].y = _Scale.y;
    return m;
}

// Inside an outline ring nothing shows, so the ring is drawn as a frame around a hole: the hole
// keeps clear of the ring, its soft edge and a pixel and a half of smoothing, also where the
// corners curve (at 45 degrees the corner arc comes closer by (sqrt 2 - 1) r). The hole's inset
// from the rectangle's edges in the image's own units; 0 for an image without one.
float HoleInset(const Image& _Image, const UINode& _Node)
{
    const glm::vec2 size = _Node.rect.size;
    const float pad = std::max(0.0f, _Image.m_Softness);
    const float radius = std::clamp(_Image.m_CornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f);
    // One and a half screen pixels in canvas units; the lower bound keeps a canvas scale of zero
    // from dividing by zero.
    const float pixel = 1.5f / std::max(_Node.canvasScale, 1e-3f);
    const float band = _Image.m_OutlineWidth + pad + pixel;
    // The first term keeps clear of the straight sides, the second of the corner arcs. With
    // outline 2, no softness, radius 20 and canvas scale 1, the band is 3.5 and the corner term
    // (3.5 + 8.28) / 1.414 = 8.33, so the corners decide. With radius 0 the band does.
    const float inset = std::max(band, (band + radius * (std::sqrt(2.0f) - 1.0f)) / std::sqrt(2.0f));
    // A hole needs some width and height left between its insets; when the rectangle is too small
    // for that, the full quad is drawn instead.
    return _Image.m_OutlineWidth > 0.0f && inset * 2.0f < std::min(size.x, size.y) ? inset : 0.0f;
}

// Indices of a frame between four outer corners (base to base + 3) and four inner ones (base + 4
// to base + 7), each side two triangles.
void AddFrame(uint32_t _Base, std::vector<uint32_t>& _Indices)
{
    for (uint32_t side = 0; side < 4; ++side)
    {
        // The last side wraps to the first corner: from base 0, side 3 gives the triangles 3, 0, 4
        // and 3, 4, 7.
        const uint32_t next = (side + 1) % 4;
        _Indices.insert(_Indices.end(), {_Base + side, _Base + next, _Base + 4 + next, _Base + side, _Base + 4 + next,
                                         _Base + 4 + side});
    }
}

// Screen pixels the triangles cover (overlap counted twice).
template <class Point>
double Area(const std::vector<Point>& _Points, const std::vector<uint32_t>& _Indices, size_t _First = 0)
{
    double area = 0.0;
    for (size_t i = _First; i + 2 < _Indices.size(); i += 3)
    {
        const glm::vec2 a(_Points[_Indices[i]]), b(_Points[_Indices[i + 1]]), c(_Points[_Indices[i + 2]]);
        // Half the cross product of two sides; the absolute value makes the winding irrelevant.
        // The corners (0, 0), (4, 0), (0, 3) give 6.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5;
    }
    return area;
}

// Needs at least one point, since the box starts from the first.
template <class Point> UIBatcher::Box BoxOf(const Point* _Points, size_t _Count)
{
    UIBatcher::Box box{glm::vec2(_Points[0]), glm::vec2(_Points[0])};
    for (size_t i = 1; i < _Count; ++i)
    {
        box.min = glm::min(box.min, glm::vec2(_Points[i]));
        box.max = glm::max(box.max, glm::vec2(_Points[i]));
    }
    return box;
}

// Batch keys: the shapes' edges, translucent and opaque insides, a text atlas page drawn texel
// on pixel or not, a sprite of its own.
constexpr int c_ShapesKey = 0;
constexpr int c_InsidesKey = 1;
constexpr int c_OpaqueInsidesKey = 2;
constexpr int c_FirstTextKey = 3;
// Two keys per page. Page 2 gives 7 when texels land on pixels and 8 when not; FlushBatches takes
// the first text key off again and gets the page from half the rest and the flag from its parity.
int TextKey(int _Page, bool _TexelOnPixel)
{
    return c_FirstTextKey + 2 * _Page + (_TexelOnPixel ? 0 : 1);
}
// The ranges of keys must stay apart: negative for sprites, 0 to 2 for shapes, 3 and up for texts.
// FlushBatches tells the kinds of batch by them.
bool IsShapeKey(int _Key)
{
    return _Key >= c_ShapesKey && _Key <= c_OpaqueInsidesKey;
}

// The convex pieces of a run of triangle fans (a fan's triangles share their first corner and
// each starts where the last ended), as the corners around each piece.
void FanPieces(const std::vector<glm::vec3>& _Points, const std::vector<uint32_t>& _Indices, size_t _First,
               std::vector<glm::vec2>& _Corners, std::vector<uint32_t>& _Counts)
{
    for (size_t i = _First; i + 2 < _Indices.size(); i += 3)
    {
        // The indices 0 1 2, 0 2 3, 4 5 6 make two pieces: the second triangle shares corner 0 and
        // starts at 2, where the first ended, so it adds just corner 3, while the third opens a
        // new piece. The test for the first triangle comes first so that nothing before _First is
        // read.
        if (i == _First || _Indices[i] != _Indices[i - 3] || _Indices[i + 1] != _Indices[i - 1])
        {
            _Corners.emplace_back(_Points[_Indices[i]]);
            _Corners.emplace_back(_Points[_Indices[i + 1]]);
            _Counts.push_back(2);
        }
        _Corners.emplace_back(_Points[_Indices[i + 2]]);
        ++_Counts.back();
    }
}
// Sprite 0 has key -1, sprite 1 has -2: no two sprites share a key, so each gets a batch to
// itself.
int SpriteKey(size_t _Sprite)
{
    return -1 - static_cast<int>(_Sprite);
}

void AddQuads(const TextLayoutResult& _Layout, Font& _Font, int _Size, int _Outline, const glm::vec2& _Offset,
              const glm::vec4& _Color, TextMeshCache& _Out)
{
    for (const PlacedCharacter& character : _Layout.characters)
    {
        const Font::Glyph& glyph = _Font.GetGlyph(character.codepoint, _Size, _Outline);
        // A glyph without a page has nothing to draw; the pens of the other characters come from
        // the layout and do not shift.
        if (glyph.page < 0)
            continue;
        const glm::vec2 min = character.pen + _Offset + glm::vec2(glyph.offset);
        const glm::vec2 max = min + glm::vec2(glyph.size);
        // A run is a stretch of neighbouring quads on one page, so pages 0, 0, 1, 0 make three
        // runs. Runs keep the order in which quads were added, which lets a later call draw over
        // an earlier one.
        if (_Out.runs.empty() || _Out.runs.back().page != glyph.page)
            _Out.runs.push_back({glyph.page, _Out.positions.size(), 0});
        _Out.positions.insert(_Out.positions.end(), {min, {max.x, min.y}, max, {min.x, max.y}});
        _Out.uv.insert(_Out.uv.end(), {{glyph.uvMin.x, glyph.uvMin.y},
                                       {glyph.uvMax.x, glyph.uvMin.y},
                                       {glyph.uvMax.x, glyph.uvMax.y},
                                       {glyph.uvMin.x, glyph.uvMax.y}});
        _Out.colors.insert(_Out.colors.end(), 4, _Color);
        _Out.runs.back().count += 4;
    }
}
} // namespace

UIRenderer::UIRenderer()
{
    m_Material = std::make_unique<Material>("Hidden/UI");
    m_Quad = std::make_unique<Mesh>();
    m_Quad->SetName("ui quad");
    // A unit square with its UV equal to its position; DrawSprite stretches it to size with a
    // matrix.
    m_Quad->SetVertices({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
    m_Quad->SetUV({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
    m_Quad->SetTriangles({0, 1, 2, 0, 2, 3});
    m_ShapeMesh = std::make_unique<Mesh>();
    m_ShapeMesh->SetName("ui shapes");
    m_TextMesh = std::make_unique<Mesh>();
    m_TextMesh->SetName("ui texts");
}

UIRenderer::~UIRenderer() = default;

UIRenderer& UIRenderer::Get()
{
    // Its meshes and material are GL objects: made again in a new context.
    static GLCached<UIRenderer> s_Renderer(
        [] { return std::shared_ptr<UIRenderer>(new UIRenderer(), [](UIRenderer* _Renderer) { delete _Renderer; }); });
    return *s_Renderer;
}

void UIRenderer::RenderCanvases()
{
    const Scene* scene = SceneManager::GetActiveScene();
    if (!scene)
        return;
    // The window, whatever a camera left bound.
    Graphics::SetRenderTarget(nullptr);
    Get().DrawCanvases(*scene, glm::vec2(Screen::GetWidth(), Screen::GetHeight()));
}

void UIRenderer::RenderOverlay()
{
    const Scene* scene = SceneManager::GetActiveScene();
    if (!scene)
        return;
    // The window, whatever a camera left bound.
    Graphics::SetRenderTarget(nullptr);
    Get().DrawOverlay(*scene, glm::vec2(Screen::GetWidth(), Screen::GetHeight()));
}

// Draws both passes at once into the given target, or the window when it is null, and puts the
// earlier target back afterwards. The canvases go first so that the overlay lies on top.
void UIRenderer::Render(const Scene& _Scene, RenderTexture* _Target)
{
    RenderTexture* previous = Graphics::GetRenderTarget();
    Graphics::SetRenderTarget(_Target);
    const glm::vec2 size = _Target ? glm::vec2(_Target->GetWidth(), _Target->GetHeight())
                                   : glm::vec2(Screen::GetWidth(), Screen::GetHeight());
    Get().DrawCanvases(_Scene, size);
    Get().DrawOverlay(_Scene, size);
    Graphics::SetRenderTarget(previous);
}

void UIRenderer::DrawCanvases(const Scene& _Scene, const glm::vec2& _Size)
{
    // DrawOverlay does not reset the counts, so an overlay drawn after the canvases adds to their
    // figures.
    m_Stats = Stats{};
    BeginBatches(_Size);
    // Nodes come in drawing order, and the batcher relies on items being added in that order.
    for (const UINode& node : UILayout::Build(_Scene, _Size))
        if (node.graphic && node.alpha > c_MinAlpha)
            node.graphic->Draw(*this, node);
    FlushBatches();
}

void UIRenderer::DrawOverlay(const Scene& _Scene, const glm::vec2& _Size)
{
    BeginBatches(_Size);
    Overlay::BeginPass(this);
    // Labels find their cached meshes by the order of the calls. Starting from 0 in each pass lets
    // an unchanged sequence of labels reuse the meshes of the last one.
    m_LabelIndex = 0;
    // The enabled flag belongs to Component, hence the cast across; a drawer that is not a
    // component is skipped.
    for (OverlayDrawer* drawer : _Scene.FindComponents<OverlayDrawer>())
        if (const auto* component = dynamic_cast<const Component*>(drawer); component && component->IsEnabled())
            drawer->OnOverlay();
    Overlay::EndPass();
    FlushBatches();
}

void UIRenderer::BeginBatches(const glm::vec2& _Size)
{
    // One unit is one screen pixel, with the origin at the bottom left.
    m_Projection = glm::ortho(0.0f, _Size.x, 0.0f, _Size.y, -1.0f, 1.0f);
    m_Batcher.Clear();
    m_Items.clear();
    m_Shapes.Clear();
    m_Texts = TextVertices{};
    m_Sprites.clear();
    // The frame meshes stay in m_Frames for reuse; only the count of those taken starts over.
    m_FramesUsed = 0;
}

void UIRenderer::FlushBatches()
{
    if (m_Batcher.GetCount() == 0)
        return;
    const std::vector<UIBatcher::Batch> batches = m_Batcher.GetBatches();
    // The index lists of the shape and text batches, each a sub-mesh of its mesh.
    std::vector<std::vector<uint32_t>> shapeIndices, textIndices;
    // The sub-mesh of each batch in the shape or the text mesh. Sprite batches leave their 0
    // unused, as they draw a mesh of their own.
    std::vector<int> subMeshes(batches.size(), 0);
    for (size_t b = 0; b < batches.size(); ++b)
    {
        const int key = batches[b].key;
        if (key < c_ShapesKey)
            continue;
        const bool shape = IsShapeKey(key);
        // Edges and insides are separate index lists over the same vertices, so one shape mesh
        // serves all three shape keys.
        const std::vector<uint32_t>& source = key == c_ShapesKey ? m_Shapes.indices
                                              : shape            ? m_Shapes.insides
                                                                 : m_Texts.indices;
        std::vector<std::vector<uint32_t>>& lists = shape ? shapeIndices : textIndices;
        subMeshes[b] = static_cast<int>(lists.size());
        std::vector<uint32_t>& list = lists.emplace_back();
        // The ranges are joined in the order the items were added, which keeps overlapping items
        // of one batch stacked correctly within a single draw.
        for (size_t item : batches[b].items)
            list.insert(list.end(), source.begin() + m_Items[item].first,
                        source.begin() + m_Items[item].first + m_Items[item].count);
        // Has to happen before the upload below, which moves the positions out.
        m_Stats.pixels += shape ? Area(m_Shapes.positions, list) : Area(m_Texts.positions, list);
    }
    if (!shapeIndices.empty())
    {
        m_ShapeMesh->SetSubMeshCount(static_cast<int>(shapeIndices.size()));
        m_ShapeMesh->SetVertices(std::move(m_Shapes.positions));
        // The normal and UV streams carry the shape data of each vertex to the shader; they are
        // not used as surface normals and texture coordinates here.
        m_ShapeMesh->SetNormals(std::move(m_Shapes.shapes));
        m_ShapeMesh->SetUV(std::move(m_Shapes.local));
        m_ShapeMesh->SetUV2(std::move(m_Shapes.edges));
        m_ShapeMesh->SetColors(std::move(m_Shapes.colors));
        for (size_t i = 0; i < shapeIndices.size(); ++i)
            m_ShapeMesh->SetTriangles(std::move(shapeIndices[i]), static_cast<int>(i));
    }
    if (!textIndices.empty())
    {
        m_TextMesh->SetSubMeshCount(static_cast<int>(textIndices.size()));
        m_TextMesh->SetVertices(std::move(m_Texts.positions));
        m_TextMesh->SetUV(std::move(m_Texts.uv));
        m_TextMesh->SetColors(std::move(m_Texts.colors));
        for (size_t i = 0; i < textIndices.size(); ++i)
            m_TextMesh->SetTriangles(std::move(textIndices[i]), static_cast<int>(i));
    }

    // Both meshes are complete before the first draw, so batches of shapes, texts and sprites can
    // alternate in the batcher's order without another upload.
    for (size_t b = 0; b < batches.size(); ++b)
    {
        const int key = batches[b].key;
        ++m_Stats.draws;
        if (IsShapeKey(key))
        {
            const int pass = key == c_ShapesKey    ? c_ShapesPass
                             : key == c_InsidesKey ? c_InsidesPass
                                                   : c_OpaqueInsidesPass;
            // Shape and text vertices are already in screen pixels, so the model and view matrices
            // stay the identity and the projection does the rest.
            Graphics::DrawMesh(*m_ShapeMesh, glm::mat4(1.0f), *m_Material, subMeshes[b], pass, glm::mat4(1.0f),
                               m_Projection);
        }
        else if (key > c_ShapesKey)
        {
            // Undoes TextKey: key 7 gives 4, which is page 2 with texels on pixels.
            const int text = key - c_FirstTextKey;
            const Texture2D* texture = GlyphAtlas::GetTexture(text / 2, text % 2 == 0);
            if (!texture)
                continue;
            MaterialPropertyBlock properties;
            // The pointer is built on an empty owner, so it does not count or delete the texture;
            // the atlas must keep it alive during the draw.
            properties.SetTexture("_MainTex",
                                  std::shared_ptr<const Texture>(std::shared_ptr<const Texture>(), texture));
            // Tint and fade are in the vertex colours.
            properties.SetColor("_Tint", glm::vec4(1.0f));
            properties.SetFloat("_Alpha", 1.0f);
            Graphics::DrawMesh(*m_TextMesh, glm::mat4(1.0f), *m_Material, subMeshes[b], c_TextPass, glm::mat4(1.0f),
                               m_Projection, &properties);
        }
        else
        {
            // A sprite's key is its own, so its batch holds one item and the front one is it.
            const SpriteDraw& sprite = m_Sprites[m_Items[batches[b].items.front()].sprite];
            Graphics::DrawMesh(*sprite.mesh, sprite.objectToWorld, *m_Material, 0, c_ImagePass, glm::mat4(1.0f),
                               m_Projection, &sprite.properties);
        }
    }
    // With the batcher empty, another flush before new items are added returns at once.
    m_Batcher.Clear();
    m_Items.clear();
}

// An image with a texture becomes a sprite with its own draw; one without is turned into triangles
// that can share a draw with other shapes.
void UIRenderer::DrawImage(Image& _Image, const UINode& _Node)
{
    const glm::vec4 color = _Image.GetColor() * _Image.GetTint();
    if (color.a <= 0.0f || _Node.rect.size.x <= 0.0f || _Node.rect.size.y <= 0.0f)
        return;
    // A texture set on the image takes precedence over the sprite path, which is looked up only
    // without one.
    std::shared_ptr<const Texture> texture = _Image.GetTexture();
    if (!texture && !_Image.m_Sprite.IsEmpty())
        texture = Resources::GetTexture(_Image.m_Sprite.path);
    if (texture)
    {
        DrawSprite(_Image, _Node, color, std::move(texture));
        return;
    }
    // AddImage appends to the shared lists, so noting their ends first tells which indices belong
    // to this image.
    const auto firstEdge = static_cast<uint32_t>(m_Shapes.indices.size());
    const auto firstInside = static_cast<uint32_t>(m_Shapes.insides.size());
    ShapeBuilder::AddImage(_Image, _Node, color, m_Shapes);
    // The edges and the inside of one image never share a pixel: one group.
    const size_t group = m_Items.size();
    // Blending an opaque colour changes nothing: only a large inside pays for a draw without it.
    const bool opaque =
        color.a * _Node.alpha >= 1.0f && Area(m_Shapes.positions, m_Shapes.insides, firstInside) >= c_MinOpaquePixels;
    // Registers one range of indices with the batcher. An empty range adds nothing to either list,
    // so the indices of m_Batcher and m_Items stay in step.
    auto add = [&](int _Key, const std::vector<uint32_t>& _Indices, uint32_t _First)
    {
        if (_Indices.size() == _First)
            return;
        m_Corners.clear();
        m_CornerCounts.clear();
        FanPieces(m_Shapes.positions, _Indices, _First, m_Corners, m_CornerCounts);
        m_Batcher.Add(_Key, m_Corners, m_CornerCounts, group);
        m_Items.push_back({_First, static_cast<uint32_t>(_Indices.size()) - _First, 0});
    };
    add(c_ShapesKey, m_Shapes.indices, firstEdge);
    // An opaque inside of 300 by 300 pixels covers 90000 and gets the opaque key; one of 200 by
    // 200 covers 40000, below the limit of 65536, and stays with the blended ones, where it can
    // join a larger batch.
    add(opaque ? c_OpaqueInsidesKey : c_InsidesKey, m_Shapes.insides, firstInside);
}

void UIRenderer::DrawSprite(const Image& _Image, const UINode& _Node, const glm::vec4& _Color,
                            std::shared_ptr<const Texture> _Texture)
{
    SpriteDraw sprite;
    MaterialPropertyBlock& properties = sprite.properties;
    // Colour and alpha go in as properties of this draw, unlike for shapes and texts, whose shared
    // draws need them in the vertices.
    properties.SetColor("_Color", _Color);
    properties.SetFloat("_Alpha", _Node.alpha);
    properties.SetVector("_Size", glm::vec4(_Node.rect.size, 0.0f, 0.0f));
    properties.SetFloat("_Radius", _Image.m_CornerRadius);
    properties.SetFloat("_Outline", _Image.m_OutlineWidth);
    properties.SetFloat("_Softness", _Image.m_Softness);
    properties.SetFloat("_Gradient", _Image.m_Gradient);
    properties.SetVector("_Fill",
                         glm::vec4(static_cast<float>(_Image.m_FillMethod), _Image.GetFillAmount(),
                                   static_cast<float>(_Image.m_FillOrigin), _Image.m_FillClockwise ? 1.0f : 0.0f));
    properties.SetTexture("_MainTex", std::move(_Texture));
    // A soft edge reaches past the rectangle by up to the softness.
    const float pad = std::max(0.0f, _Image.m_Softness);
    properties.SetFloat("_Pad", pad);
    const glm::vec2 quadSize = _Node.rect.size + glm::vec2(2.0f * pad);
    // Read from the right: the unit square is stretched to the padded size, moved to the padded
    // corner and taken to the screen. For a rectangle at (10, 20) of size (100, 50) and a pad of
    // 4, it spans (6, 16) to (114, 74) before the last step.
    const glm::mat3 quadToScreen = _Node.toScreen * Translate(_Node.rect.min - glm::vec2(pad)) * Scale(quadSize);
    sprite.objectToWorld = ToMat4(quadToScreen);
    sprite.mesh = m_Quad.get();
    if (const float inset = HoleInset(_Image, _Node); inset > 0.0f)
    {
        // A sprite's outline ring as a frame: the pixels of its hole would pay the whole shader
        // for nothing.
        const glm::vec2 innerMin = (glm::vec2(inset + pad)) / quadSize;
        // The inset counts from the rectangle's edge, the quad starts a pad further out, and the
        // division gives unit coordinates. With size 100, pad 4 and inset 14, the hole runs from
        // 18 / 108 to 90 / 108, the same distance from both sides.
        const glm::vec2 innerMax = (_Node.rect.size - glm::vec2(inset) + glm::vec2(pad)) / quadSize;
        std::vector<glm::vec2> corners = {{0.0f, 0.0f}, {1.0f, 0.0f},
                                          {1.0f, 1.0f}, {0.0f, 1.0f},
                                          innerMin,     {innerMax.x, innerMin.y},
                                          innerMax,     {innerMin.x, innerMax.y}};
        std::vector<glm::vec3> positions;
        for (const glm::vec2& corner : corners)
            positions.emplace_back(corner, 0.0f);
        std::vector<uint32_t> indices;
        AddFrame(0, indices);
        // Draws wait for FlushBatches, so two framed sprites of one pass cannot share a mesh: the
        // second would overwrite the first. The pool holds pointers, so growing it does not move
        // the meshes that earlier sprites refer to.
        if (m_FramesUsed == m_Frames.size())
        {
            m_Frames.push_back(std::make_unique<Mesh>());
            m_Frames.back()->SetName("ui frame");
        }
        Mesh& frame = *m_Frames[m_FramesUsed++];
        frame.SetVertices(std::move(positions));
        frame.SetUV(std::move(corners));
        frame.SetTriangles(std::move(indices));
        sprite.mesh = &frame;
    }
    glm::vec2 screen[4];
    const glm::vec2 unit[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i)
        screen[i] = glm::vec2(quadToScreen * glm::vec3(unit[i], 1.0f));
    // The matrix maps a unit square, so its determinant is the quad's area in screen pixels.
    m_Stats.pixels += std::abs(glm::determinant(glm::mat2(quadToScreen)));
    // The upright box around a turned sprite is larger than the sprite. That may put later items
    // in a higher layer than needed, but it cannot lose an overlap.
    m_Batcher.Add(SpriteKey(m_Sprites.size()), BoxOf(screen, 4));
    // Goes in before the sprite itself, so the size is the index the sprite is about to get, the
    // same one its key was made from.
    m_Items.push_back({0, 0, m_Sprites.size()});
    m_Sprites.push_back(std::move(sprite));
}

// Lays the text out again only when something that shapes the mesh has changed, judged by a key
// made of those values. Position, tint and fade are left to AddTextMesh, so moving or fading a
// text costs no new layout.
void UIRenderer::BuildTextMesh(const TextDraw& _Draw, TextMeshCache& _Cache)
{
    std::ostringstream key;
    // A new field of TextDraw that affects the mesh must be added here, or a change to it would go
    // on showing the old mesh. The text comes last, so separators inside it cannot be mistaken for
    // those between fields.
    key << _Draw.font << '|' << _Draw.bold << '|' << _Draw.layout.pixelSize << '|'
        << static_cast<int>(_Draw.layout.anchor) << '|' << _Draw.layout.boxSize.x << 'x' << _Draw.layout.boxSize.y
        << '|' << _Draw.layout.wrap << '|' << _Draw.layout.lineSpacing << '|' << _Draw.color.r << ',' << _Draw.color.g
        << ',' << _Draw.color.b << ',' << _Draw.color.a << '|' << _Draw.outline << '|' << _Draw.outlineColor.r << ','
        << _Draw.outlineColor.g << ',' << _Draw.outlineColor.b << ',' << _Draw.outlineColor.a << '|'
        << _Draw.shadowOffset.x << ',' << _Draw.shadowOffset.y << '|' << _Draw.shadowColor.r << ','
        << _Draw.shadowColor.g << ',' << _Draw.shadowColor.b << ',' << _Draw.shadowColor.a << '|' << _Draw.text;
    if (key.str() == _Cache.key)
        return;
    _Cache = TextMeshCache{};
    // Stored before the font is asked for: without a font the cache stays empty and is not tried
    // again until the key changes.
    _Cache.key = key.str();
    if (std::shared_ptr<Font> font = Font::Get(_Draw.font, _Draw.bold))
    {
        const TextLayoutResult layout = LayoutText(*font, _Draw.text, _Draw.layout);
        const int size = _Draw.layout.pixelSize;
        // The quads go in from back to front: shadow, outline, fill. The shadow uses the outlined
        // glyphs so that it is as wide as the outlined text, and its offset is rounded so that its
        // texels still land on pixels.
        if (_Draw.shadowColor.a > 0.0f && (_Draw.shadowOffset.x != 0.0f || _Draw.shadowOffset.y != 0.0f))
            AddQuads(layout, *font, size, _Draw.outline, glm::round(_Draw.shadowOffset), _Draw.shadowColor, _Cache);
        if (_Draw.outline > 0 && _Draw.outlineColor.a > 0.0f)
            AddQuads(layout, *font, size, _Draw.outline, glm::vec2(0.0f), _Draw.outlineColor, _Cache);
        AddQuads(layout, *font, size, 0, glm::vec2(0.0f), _Draw.color, _Cache);
    }
}

void UIRenderer::AddTextMesh(const TextMeshCache& _Cache, const glm::mat3& _ToScreen, const UIRect& _Rect, float _Scale,
                             const glm::vec4& _Tint, float _Alpha)
{
    // Pixel units from the box's corner; the corner is snapped to a whole screen pixel so glyphs
    // rasterised at the exact size land texel on pixel.
    glm::mat3 toScreen = _ToScreen * Translate(_Rect.min) * Scale(glm::vec2(1.0f / _Scale));
    const glm::vec2 origin(toScreen[2]);
    // The shift is applied on the left, in screen space: an origin at (10.4, 20.7) moves by (-0.4,
    // 0.3) to (10, 21).
    toScreen = Translate(glm::round(origin) - origin) * toScreen;
    // Unturned and unscaled (not in an animation), every glyph lands texel on pixel.
    const glm::mat2 linear(toScreen);
    // The division by _Scale cancels the canvas scale, so a plain node ends at 1 whatever the
    // canvas scale is. An animation at 1.1 leaves 1.1 and selects the page's other key.
    const bool texelOnPixel = std::abs(linear[0][0] - 1.0f) < 1e-4f && std::abs(linear[1][1] - 1.0f) < 1e-4f &&
                              std::abs(linear[0][1]) < 1e-4f && std::abs(linear[1][0]) < 1e-4f;
    // The fade goes into the vertex colours, so texts of different tint and alpha can still share
    // one draw.
    const glm::vec4 fade = _Tint * glm::vec4(1.0f, 1.0f, 1.0f, _Alpha);
    TextVertices& out = m_Texts;
    for (const TextMeshCache::Run& run : _Cache.runs)
    {
        // BoxOf needs at least one point.
        if (run.count == 0)
            continue;
        // Indices are relative to the whole shared array, so they start from the number of
        // vertices already in it.
        const auto base = static_cast<uint32_t>(out.positions.size());
        const auto first = static_cast<uint32_t>(out.indices.size());
        for (size_t v = run.first; v < run.first + run.count; ++v)
        {
            const glm::vec3 screen = toScreen * glm::vec3(_Cache.positions[v], 1.0f);
            out.positions.emplace_back(screen.x, screen.y, 0.0f);
            out.uv.push_back(_Cache.uv[v]);
            out.colors.push_back(_Cache.colors[v] * fade);
        }
        // Four vertices make a glyph. A run of 8 from base 100 gives 100 101 102, 100 102 103 and
        // then the same pattern from 104.
        for (uint32_t quad = 0; quad < run.count / 4; ++quad)
        {
            const uint32_t at = base + quad * 4;
            out.indices.insert(out.indices.end(), {at, at + 1, at + 2, at, at + 2, at + 3});
        }
        // One item per run, as a text may spread over several atlas pages and a draw binds one.
        m_Batcher.Add(TextKey(run.page, texelOnPixel), BoxOf(out.positions.data() + base, run.count));
        m_Items.push_back({first, static_cast<uint32_t>(out.indices.size()) - first, 0});
    }
}
void UIRenderer::DrawText(Text& _Text, const UINode& _Node)
{
    if (_Text.m_Text.empty() || _Node.canvasScale <= 0.0f)
        return;
    const float scale = _Node.canvasScale;
    TextDraw draw;
    draw.text = _Text.m_Text;
    draw.font = _Text.m_Font;
    draw.bold = _Text.m_Bold;
    // Glyphs are made at their size on screen: a font size of 24 at scale 1.5 asks for 36 pixels.
    // At least 1, so a tiny scale does not ask for size 0.
    draw.layout.pixelSize = std::max(1, static_cast<int>(std::lround(_Text.m_FontSize * scale)));
    draw.layout.anchor = _Text.m_Alignment;
    // The layout works in pixels, so the box, like the outline and the shadow offset below, is
    // scaled along with the font.
    draw.layout.boxSize = _Node.rect.size * scale;
    draw.layout.wrap = _Text.m_Wrap;
    draw.layout.lineSpacing = _Text.m_LineSpacing;
    draw.color = _Text.GetColor();
    // A thin outline still shows: a width of 0.2 at scale 1.5 is 0.3 pixels, which rounds to 0 and
    // is raised to 1.
    if (_Text.m_OutlineWidth > 0.0f)
        draw.outline = std::max(1, static_cast<int>(std::lround(_Text.m_OutlineWidth * scale)));
    draw.outlineColor = _Text.m_OutlineColor;
    draw.shadowOffset = _Text.m_ShadowOffset * scale;
    draw.shadowColor = _Text.m_ShadowColor;
    // The cache lives on the text itself, made at its first draw, and so follows it however the
    // drawing order changes.
    if (!_Text.m_MeshCache)
        _Text.m_MeshCache = std::make_unique<TextMeshCache>();
    BuildTextMesh(draw, *_Text.m_MeshCache);
    AddTextMesh(*_Text.m_MeshCache, _Node.toScreen, _Node.rect, scale, _Text.GetTint(), _Node.alpha);
}

void UIRenderer::DrawOverlayLabel(const Overlay::Label& _Label)
{
    if (_Label.text.empty())
        return;
    // One more cache is enough, because the index moves up by one per label.
    if (m_LabelIndex >= m_LabelMeshes.size())
        m_LabelMeshes.push_back(std::make_unique<TextMeshCache>());
    TextMeshCache& cache = *m_LabelMeshes[m_LabelIndex];
    ++m_LabelIndex;

    // The projection holds 2 / height there, so a height of 720 comes back as 2 / (2 / 720).
    const float screenHeight = 2.0f / m_Projection[1][1];
    TextDraw draw;
    draw.text = _Label.text;
    draw.font = _Label.style.font;
    draw.bold = _Label.style.bold;
    draw.layout.pixelSize = std::max(1, _Label.style.fontSize);
    draw.layout.anchor = _Label.style.alignment;
    draw.layout.boxSize = glm::vec2(_Label.rect.z, _Label.rect.w);
    draw.color = _Label.style.color;
    BuildTextMesh(draw, cache);
    // Overlay rectangles count rows from the top.
    UIRect rect;
    // Turns the top row into a bottom edge: on a screen 720 high, a label at row 10 with height 30
    // starts at 680.
    rect.min = glm::vec2(_Label.rect.x, screenHeight - _Label.rect.y - _Label.rect.w);
    rect.size = glm::vec2(_Label.rect.z, _Label.rect.w);
    // Labels are already in screen pixels, so there is no matrix and no scale to undo, and their
    // colour is in the mesh.
    AddTextMesh(cache, glm::mat3(1.0f), rect, 1.0f, glm::vec4(1.0f), 1.0f);
}
} // namespace engine
