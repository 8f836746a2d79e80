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

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <sstream>

namespace engine
{
namespace
{
constexpr int c_ImagePass = 0;
constexpr int c_TextPass = 1;
constexpr int c_PlainImagesPass = 2;
// Nodes fainter than this are not drawn at all (hidden views).
constexpr float c_MinAlpha = 0.002f;

const bool s_PassesAdded = []
{
    RenderPipeline::AddPass("Canvas", RenderPipeline::c_CanvasOrder, &UIRenderer::RenderCanvases);
    RenderPipeline::AddPass("Overlay", RenderPipeline::c_OverlayOrder, &UIRenderer::RenderOverlay);
    return true;
}();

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
    const float pixel = 1.5f / std::max(_Node.canvasScale, 1e-3f);
    const float band = _Image.m_OutlineWidth + pad + pixel;
    const float inset = std::max(band, (band + radius * (std::sqrt(2.0f) - 1.0f)) / std::sqrt(2.0f));
    return _Image.m_OutlineWidth > 0.0f && inset * 2.0f < std::min(size.x, size.y) ? inset : 0.0f;
}

// Indices of a frame between four outer corners (base to base + 3) and four inner ones (base + 4
// to base + 7), each side two triangles.
void AddFrame(uint32_t _Base, std::vector<uint32_t>& _Indices)
{
    for (uint32_t side = 0; side < 4; ++side)
    {
        const uint32_t next = (side + 1) % 4;
        _Indices.insert(_Indices.end(), {_Base + side, _Base + next, _Base + 4 + next, _Base + side, _Base + 4 + next,
                                         _Base + 4 + side});
    }
}

// Quads are grouped into runs of one atlas page, in the order they are added.
struct QuadBatches
{
    std::vector<std::vector<uint32_t>> indices;
    std::vector<int> pages;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
};

void AddQuads(const TextLayoutResult& _Layout, Font& _Font, int _Size, int _Outline, const glm::vec2& _Offset,
              const glm::vec4& _Color, QuadBatches& _Out)
{
    for (const PlacedCharacter& character : _Layout.characters)
    {
        const Font::Glyph& glyph = _Font.GetGlyph(character.codepoint, _Size, _Outline);
        if (glyph.page < 0)
            continue;
        const glm::vec2 min = character.pen + _Offset + glm::vec2(glyph.offset);
        const glm::vec2 max = min + glm::vec2(glyph.size);
        const auto base = static_cast<uint32_t>(_Out.positions.size());
        _Out.positions.insert(_Out.positions.end(),
                              {{min.x, min.y, 0.0f}, {max.x, min.y, 0.0f}, {max.x, max.y, 0.0f}, {min.x, max.y, 0.0f}});
        _Out.uv.insert(_Out.uv.end(), {{glyph.uvMin.x, glyph.uvMin.y},
                                       {glyph.uvMax.x, glyph.uvMin.y},
                                       {glyph.uvMax.x, glyph.uvMax.y},
                                       {glyph.uvMin.x, glyph.uvMax.y}});
        _Out.colors.insert(_Out.colors.end(), 4, _Color);
        if (_Out.pages.empty() || _Out.pages.back() != glyph.page)
        {
            _Out.pages.push_back(glyph.page);
            _Out.indices.emplace_back();
        }
        _Out.indices.back().insert(_Out.indices.back().end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}
} // namespace

UIRenderer::UIRenderer()
{
    m_Material = std::make_unique<Material>("Hidden/UI");
    m_Quad = std::make_unique<Mesh>();
    m_Quad->SetName("ui quad");
    m_Quad->SetVertices({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
    m_Quad->SetUV({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
    m_Quad->SetTriangles({0, 1, 2, 0, 2, 3});
    m_Frame = std::make_unique<Mesh>();
    m_Frame->SetName("ui frame");
    m_PlainImagesMesh = std::make_unique<Mesh>();
    m_PlainImagesMesh->SetName("ui plain images");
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
    m_Projection = glm::ortho(0.0f, _Size.x, 0.0f, _Size.y, -1.0f, 1.0f);
    for (const UINode& node : UILayout::Build(_Scene, _Size))
        if (node.graphic && node.alpha > c_MinAlpha)
            node.graphic->Draw(*this, node);
    FlushPlainImages();
}

void UIRenderer::DrawOverlay(const Scene& _Scene, const glm::vec2& _Size)
{
    m_Projection = glm::ortho(0.0f, _Size.x, 0.0f, _Size.y, -1.0f, 1.0f);
    Overlay::BeginPass(this);
    m_LabelIndex = 0;
    for (OverlayDrawer* drawer : _Scene.FindComponents<OverlayDrawer>())
        if (const auto* component = dynamic_cast<const Component*>(drawer); component && component->IsEnabled())
            drawer->OnOverlay();
    Overlay::EndPass();
}

void UIRenderer::DrawImage(Image& _Image, const UINode& _Node)
{
    const glm::vec4 color = _Image.GetColor() * _Image.GetTint();
    if (color.a <= 0.0f || _Node.rect.size.x <= 0.0f || _Node.rect.size.y <= 0.0f)
        return;
    MaterialPropertyBlock properties;
    properties.SetColor("_Color", color);
    properties.SetFloat("_Alpha", _Node.alpha);
    properties.SetVector("_Size", glm::vec4(_Node.rect.size, 0.0f, 0.0f));
    properties.SetFloat("_Radius", _Image.m_CornerRadius);
    properties.SetFloat("_Outline", _Image.m_OutlineWidth);
    properties.SetFloat("_Softness", _Image.m_Softness);
    properties.SetFloat("_Gradient", _Image.m_Gradient);
    properties.SetVector("_Fill",
                         glm::vec4(static_cast<float>(_Image.m_FillMethod), _Image.GetFillAmount(),
                                   static_cast<float>(_Image.m_FillOrigin), _Image.m_FillClockwise ? 1.0f : 0.0f));
    std::shared_ptr<const Texture> texture = _Image.GetTexture();
    if (!texture && !_Image.m_Sprite.IsEmpty())
        texture = Resources::GetTexture(_Image.m_Sprite.path);
    const bool filled = _Image.m_FillMethod == FillMethod::NONE || _Image.GetFillAmount() >= 1.0f;
    const bool linearFill =
        _Image.m_FillMethod == FillMethod::HORIZONTAL || _Image.m_FillMethod == FillMethod::VERTICAL;
    if (!texture && (filled || (linearFill && _Image.m_OutlineWidth <= 0.0f)))
    {
        AddPlainImage(_Image, _Node, color);
        return;
    }
    // Drawn in order: the plain images before this one go first.
    FlushPlainImages();
    // Without a sprite, UI.glsl's form without the texture look-up.
    if (texture)
        properties.SetTexture("_MainTex", texture);
    // A soft edge reaches past the rectangle by up to the softness.
    const float pad = std::max(0.0f, _Image.m_Softness);
    properties.SetFloat("_Pad", pad);
    const glm::vec2 quadSize = _Node.rect.size + glm::vec2(2.0f * pad);
    const glm::mat3 quadToScreen = _Node.toScreen * Translate(_Node.rect.min - glm::vec2(pad)) * Scale(quadSize);
    const Mesh* quad = m_Quad.get();
    if (const float inset = HoleInset(_Image, _Node); inset > 0.0f)
    {
        // A ring (a gauge's radial fill, a sprite's outline) as a frame: the pixels of its hole
        // would pay the whole shader for nothing.
        const glm::vec2 innerMin = (glm::vec2(inset + pad)) / quadSize;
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
        m_Frame->SetVertices(std::move(positions));
        m_Frame->SetUV(std::move(corners));
        m_Frame->SetTriangles(std::move(indices));
        quad = m_Frame.get();
    }
    Graphics::DrawMesh(*quad, ToMat4(quadToScreen), *m_Material, 0, c_ImagePass, glm::mat4(1.0f), m_Projection,
                       &properties);
}

void UIRenderer::AddPlainImage(const Image& _Image, const UINode& _Node, const glm::vec4& _Color)
{
    const glm::vec2 size = _Node.rect.size;
    // A soft edge reaches past the rectangle by up to the softness.
    const float pad = std::max(0.0f, _Image.m_Softness);
    PlainImageBatch& batch = m_PlainImages;
    auto corner = [&](const glm::vec2& _Local, float _Shown = 1.0f)
    {
        const glm::vec3 screen = _Node.toScreen * glm::vec3(_Node.rect.min + _Local, 1.0f);
        batch.positions.emplace_back(screen.x, screen.y, _Image.m_Gradient);
        batch.shapes.emplace_back(size, _Image.m_CornerRadius);
        batch.local.push_back(_Local);
        batch.edges.emplace_back(_Image.m_OutlineWidth, _Image.m_Softness);
        batch.colors.emplace_back(glm::vec3(_Color), _Color.a * _Node.alpha * _Shown);
    };
    const glm::vec2 outerMin(-pad), outerMax = size + glm::vec2(pad);
    auto quad = [&](const glm::vec2& _Min, const glm::vec2& _Max, int _Axis, float _ShownMin, float _ShownMax)
    {
        const auto base = static_cast<uint32_t>(batch.positions.size());
        // Corners in order about the quad; along the fill's axis the share shown goes from
        // _ShownMin at _Min to _ShownMax at _Max.
        const glm::vec2 corners[4] = {_Min, {_Max.x, _Min.y}, _Max, {_Min.x, _Max.y}};
        for (const glm::vec2& at : corners)
            corner(at, at[_Axis] == _Min[_Axis] ? _ShownMin : _ShownMax);
        batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };

    if ((_Image.m_FillMethod == FillMethod::HORIZONTAL || _Image.m_FillMethod == FillMethod::VERTICAL) &&
        _Image.GetFillAmount() < 1.0f)
    {
        // The filled part as geometry: fully shown up to half a pixel before the fill's edge, then
        // a pixel-wide strip fading out, the share shown interpolated from its sides (the
        // one-pixel soft edge of UI.glsl's fill mask, which changes linearly across it).
        const float amount = _Image.GetFillAmount();
        if (amount <= 0.0f)
            return;
        const int axis = _Image.m_FillMethod == FillMethod::HORIZONTAL ? 0 : 1;
        const float pixel = 1.0f / std::max(glm::length(glm::vec2(_Node.toScreen[axis])), 1e-4f);
        const bool fromEnd = _Image.m_FillOrigin == 1;
        const float edge = fromEnd ? size[axis] * (1.0f - amount) : size[axis] * amount;
        auto shown = [&](float _Along)
        { return std::clamp(((fromEnd ? _Along - edge : edge - _Along) / pixel) + 0.5f, 0.0f, 1.0f); };
        const float lowest = outerMin[axis], highest = outerMax[axis];
        const float fade = std::clamp(edge + (fromEnd ? 0.5f : -0.5f) * pixel, lowest, highest);
        const float gone = std::clamp(edge + (fromEnd ? -0.5f : 0.5f) * pixel, lowest, highest);
        const float stops[3] = {fromEnd ? highest : lowest, fade, gone};
        for (int part = 0; part < 2; ++part)
        {
            float from = stops[part], to = stops[part + 1];
            if (from == to)
                continue;
            glm::vec2 min = outerMin, max = outerMax;
            min[axis] = std::min(from, to);
            max[axis] = std::max(from, to);
            quad(min, max, axis, shown(min[axis]), shown(max[axis]));
        }
        return;
    }

    const float inset = HoleInset(_Image, _Node);
    if (inset <= 0.0f)
    {
        quad(outerMin, outerMax, 0, 1.0f, 1.0f);
        return;
    }
    const auto base = static_cast<uint32_t>(batch.positions.size());
    corner(outerMin);
    corner({outerMax.x, outerMin.y});
    corner(outerMax);
    corner({outerMin.x, outerMax.y});
    const glm::vec2 innerMin(inset), innerMax = size - glm::vec2(inset);
    corner(innerMin);
    corner({innerMax.x, innerMin.y});
    corner(innerMax);
    corner({innerMin.x, innerMax.y});
    AddFrame(base, batch.indices);
}

void UIRenderer::FlushPlainImages()
{
    PlainImageBatch& batch = m_PlainImages;
    if (batch.indices.empty())
        return;
    m_PlainImagesMesh->SetVertices(std::move(batch.positions));
    m_PlainImagesMesh->SetNormals(std::move(batch.shapes));
    m_PlainImagesMesh->SetUV(std::move(batch.local));
    m_PlainImagesMesh->SetUV2(std::move(batch.edges));
    m_PlainImagesMesh->SetColors(std::move(batch.colors));
    m_PlainImagesMesh->SetTriangles(std::move(batch.indices));
    batch = PlainImageBatch{};
    Graphics::DrawMesh(*m_PlainImagesMesh, glm::mat4(1.0f), *m_Material, 0, c_PlainImagesPass, glm::mat4(1.0f),
                       m_Projection);
}

void UIRenderer::BuildTextMesh(const TextDraw& _Draw, TextMeshCache& _Cache)
{
    std::ostringstream key;
    key << _Draw.font << '|' << _Draw.bold << '|' << _Draw.layout.pixelSize << '|'
        << static_cast<int>(_Draw.layout.anchor) << '|' << _Draw.layout.boxSize.x << 'x' << _Draw.layout.boxSize.y
        << '|' << _Draw.layout.wrap << '|' << _Draw.layout.lineSpacing << '|' << _Draw.color.r << ',' << _Draw.color.g
        << ',' << _Draw.color.b << ',' << _Draw.color.a << '|' << _Draw.outline << '|' << _Draw.outlineColor.r << ','
        << _Draw.outlineColor.g << ',' << _Draw.outlineColor.b << ',' << _Draw.outlineColor.a << '|'
        << _Draw.shadowOffset.x << ',' << _Draw.shadowOffset.y << '|' << _Draw.shadowColor.r << ','
        << _Draw.shadowColor.g << ',' << _Draw.shadowColor.b << ',' << _Draw.shadowColor.a << '|' << _Draw.text;
    if (key.str() == _Cache.key)
        return;
    _Cache.key = key.str();

    QuadBatches batches;
    if (std::shared_ptr<Font> font = Font::Get(_Draw.font, _Draw.bold))
    {
        const TextLayoutResult layout = LayoutText(*font, _Draw.text, _Draw.layout);
        const int size = _Draw.layout.pixelSize;
        if (_Draw.shadowColor.a > 0.0f && (_Draw.shadowOffset.x != 0.0f || _Draw.shadowOffset.y != 0.0f))
            AddQuads(layout, *font, size, _Draw.outline, glm::round(_Draw.shadowOffset), _Draw.shadowColor, batches);
        if (_Draw.outline > 0 && _Draw.outlineColor.a > 0.0f)
            AddQuads(layout, *font, size, _Draw.outline, glm::vec2(0.0f), _Draw.outlineColor, batches);
        AddQuads(layout, *font, size, 0, glm::vec2(0.0f), _Draw.color, batches);
    }
    Mesh& mesh = _Cache.mesh;
    mesh.SetSubMeshCount(std::max<int>(1, static_cast<int>(batches.indices.size())));
    mesh.SetVertices(std::move(batches.positions));
    mesh.SetUV(std::move(batches.uv));
    mesh.SetColors(std::move(batches.colors));
    for (size_t batch = 0; batch < batches.indices.size(); ++batch)
        mesh.SetTriangles(std::move(batches.indices[batch]), static_cast<int>(batch));
    if (batches.indices.empty())
        mesh.SetTriangles({}, 0);
    _Cache.pages = std::move(batches.pages);
}

void UIRenderer::DrawTextMesh(const TextMeshCache& _Cache, const glm::mat3& _ToScreen, const UIRect& _Rect,
                              float _Scale, const glm::vec4& _Tint, float _Alpha)
{
    FlushPlainImages();
    // Pixel units from the box's corner; the corner is snapped to a whole screen pixel so glyphs
    // rasterised at the exact size land texel on pixel.
    glm::mat3 toScreen = _ToScreen * Translate(_Rect.min) * Scale(glm::vec2(1.0f / _Scale));
    const glm::vec2 origin(toScreen[2]);
    toScreen = Translate(glm::round(origin) - origin) * toScreen;
    const glm::mat4 objectToWorld = ToMat4(toScreen);
    for (size_t batch = 0; batch < _Cache.pages.size(); ++batch)
    {
        const Texture2D* texture = GlyphAtlas::GetTexture(_Cache.pages[batch]);
        if (!texture)
            continue;
        MaterialPropertyBlock properties;
        properties.SetTexture("_MainTex", std::shared_ptr<const Texture>(std::shared_ptr<const Texture>(), texture));
        properties.SetColor("_Tint", _Tint);
        properties.SetFloat("_Alpha", _Alpha);
        Graphics::DrawMesh(_Cache.mesh, objectToWorld, *m_Material, static_cast<int>(batch), c_TextPass,
                           glm::mat4(1.0f), m_Projection, &properties);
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
    draw.layout.pixelSize = std::max(1, static_cast<int>(std::lround(_Text.m_FontSize * scale)));
    draw.layout.anchor = _Text.m_Alignment;
    draw.layout.boxSize = _Node.rect.size * scale;
    draw.layout.wrap = _Text.m_Wrap;
    draw.layout.lineSpacing = _Text.m_LineSpacing;
    draw.color = _Text.GetColor();
    if (_Text.m_OutlineWidth > 0.0f)
        draw.outline = std::max(1, static_cast<int>(std::lround(_Text.m_OutlineWidth * scale)));
    draw.outlineColor = _Text.m_OutlineColor;
    draw.shadowOffset = _Text.m_ShadowOffset * scale;
    draw.shadowColor = _Text.m_ShadowColor;
    if (!_Text.m_MeshCache)
        _Text.m_MeshCache = std::make_unique<TextMeshCache>();
    BuildTextMesh(draw, *_Text.m_MeshCache);
    DrawTextMesh(*_Text.m_MeshCache, _Node.toScreen, _Node.rect, scale, _Text.GetTint(), _Node.alpha);
}

void UIRenderer::DrawOverlayLabel(const Overlay::Label& _Label)
{
    if (_Label.text.empty())
        return;
    if (m_LabelIndex >= m_LabelMeshes.size())
        m_LabelMeshes.push_back(std::make_unique<TextMeshCache>());
    TextMeshCache& cache = *m_LabelMeshes[m_LabelIndex];
    ++m_LabelIndex;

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
    rect.min = glm::vec2(_Label.rect.x, screenHeight - _Label.rect.y - _Label.rect.w);
    rect.size = glm::vec2(_Label.rect.z, _Label.rect.w);
    DrawTextMesh(cache, glm::mat3(1.0f), rect, 1.0f, glm::vec4(1.0f), 1.0f);
}
} // namespace engine
