/*
 * World-space segments become quads of constant pixel width, drawn as one mesh. RenderPass lets
 * the drawers fill s_Lines, moves that queue to s_LastLines and passes it to Draw, which projects,
 * clips and widens each line. Lines added outside the pass wait in the queue for the next one. The
 * queues are static and have no lock, so adding lines and running the pass must not overlap on
 * different threads.
 */
#include "engine/render/DebugLines.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine
{
namespace
{
constexpr const char* c_PassName = "DebugLines";
// After the cameras' images, under the user interface.
constexpr int c_PassOrder = 50;
// Near-plane clip in clip-space w.
constexpr float c_NearW = 1e-3f;
} // namespace

void DebugLines::SetEnabled(bool _Enabled)
{
    s_Enabled = _Enabled;
    if (_Enabled)
        RenderPipeline::AddPass(c_PassName, c_PassOrder, &DebugLines::RenderPass);
    else
    {
        RenderPipeline::RemovePass(c_PassName);
        // No pass empties the queue while disabled, so leftover lines would show up on the first
        // frame after enabling again.
        s_Lines.clear();
        s_LastLines.clear();
    }
}

void DebugLines::AddLine(const glm::vec3& _From, const glm::vec3& _To, const glm::vec4& _Color)
{
    if (s_Enabled)
        s_Lines.push_back({_From, _To, _Color});
}

void DebugLines::AddPolyline(const std::vector<glm::vec3>& _Points, const glm::vec4& _Color, bool _Closed)
{
    for (size_t i = 1; i < _Points.size(); ++i)
        AddLine(_Points[i - 1], _Points[i], _Color);
    // With two points the closing segment would retrace the first one. An empty list or a single
    // point adds nothing.
    if (_Closed && _Points.size() > 2)
        AddLine(_Points.back(), _Points.front(), _Color);
}

void DebugLines::AddMarker(const glm::vec3& _Point, float _Size, const glm::vec4& _Color)
{
    // _Size is the full length of each axis line: 1 reaches 0.5 to either side of the point.
    const float h = _Size * 0.5f;
    AddLine(_Point - glm::vec3(h, 0, 0), _Point + glm::vec3(h, 0, 0), _Color);
    AddLine(_Point - glm::vec3(0, h, 0), _Point + glm::vec3(0, h, 0), _Color);
    AddLine(_Point - glm::vec3(0, 0, h), _Point + glm::vec3(0, 0, h), _Color);
}

void DebugLines::RenderPass()
{
    if (Scene* scene = SceneManager::GetActiveScene())
        for (DebugDrawer* drawer : scene->FindComponents<DebugDrawer>())
        {
            // DebugDrawer does not derive from Component, hence the cross-cast. A drawer that is
            // no Component has no enabled state to ask for and is called regardless.
            const auto* component = dynamic_cast<const Component*>(drawer);
            if (!component || component->IsActiveAndEnabled())
                drawer->OnDebugDraw();
        }
    // Swapping reuses both buffers; s_Lines then holds the previous pass's lines and must be
    // cleared. This happens before Draw, so lines are dropped even when there is no camera to show
    // them.
    s_LastLines.swap(s_Lines);
    s_Lines.clear();
    Draw(s_LastLines);
}

void DebugLines::Draw(const std::vector<Line>& _Lines)
{
    Camera* camera = Camera::GetMain();
    if (!camera || _Lines.empty())
        return;
    const glm::mat4 viewProjection = camera->GetProjectionMatrix() * camera->GetWorldToCameraMatrix();
    // At least 1, because both sizes are divisors below.
    const float width = static_cast<float>(std::max(camera->GetPixelWidth(), 1));
    const float height = static_cast<float>(std::max(camera->GetPixelHeight(), 1));
    // Thick enough to read on a phone screen: about 1/300 of the height.
    const float halfPixels = std::max(1.5f, height / 600.0f);

    std::vector<glm::vec3> positions;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
    positions.reserve(_Lines.size() * 4);
    for (const Line& line : _Lines)
    {
        glm::vec4 a = viewProjection * glm::vec4(line.from, 1.0f);
        glm::vec4 b = viewProjection * glm::vec4(line.to, 1.0f);
        // A line wholly behind adds no vertices. If one end is behind, it slides along the line
        // until its w is c_NearW: with a.w = -1 and b.w = 3 the factor is 2.999 / 4, which puts
        // a.w at 0.001. The divide by w that follows then never meets zero or a negative value,
        // which would mirror the point.
        if (a.w < c_NearW && b.w < c_NearW)
            continue;
        // Cut the part behind the camera off at the near plane.
        if (a.w < c_NearW)
            a = b + (a - b) * ((b.w - c_NearW) / (b.w - a.w));
        else if (b.w < c_NearW)
            b = a + (b - a) * ((a.w - c_NearW) / (a.w - b.w));
        const glm::vec2 na = glm::vec2(a) / a.w, nb = glm::vec2(b) / b.w;
        // Widen across the line in pixels, then back to normalised device units.
        glm::vec2 along = (nb - na) * glm::vec2(width, height);
        // Twice the length in pixels, since device units span 2; only the direction is used.
        const float length = glm::length(along);
        // A line seen end on has no direction; the fallback yields a quad without area instead of
        // NaN corners.
        along = length > 1e-6f ? along / length : glm::vec2(1.0f, 0.0f);
        // For a height of 1920, halfPixels is 3.2, so a horizontal line gets 3.2 * 2 / 1920 =
        // 0.0033 device units to each side.
        const glm::vec2 across = glm::vec2(-along.y, along.x) * halfPixels * glm::vec2(2.0f / width, 2.0f / height);
        // Taken before the corners are added; skipped lines add none, so the line's index would
        // not do.
        const uint32_t base = static_cast<uint32_t>(positions.size());
        for (const glm::vec2& p : {na - across, na + across, nb + across, nb - across})
        {
            positions.emplace_back(p, 0.0f);
            colors.push_back(line.color);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + i);
    }
    if (indices.empty())
        return;

    // Built per frame: nothing of the GPU outlives the pass, so nothing outlives the context.
    Mesh mesh;
    mesh.SetVertices(std::move(positions));
    mesh.SetColors(std::move(colors));
    mesh.SetTriangles(std::move(indices));
    Material material("Hidden/DebugLines");
    if (!material.GetShader())
        return;
    RenderTexture* previous = Graphics::GetRenderTarget();
    Graphics::SetRenderTarget(camera->GetTargetTexture().get());
    const glm::mat4 identity(1.0f);
    // The positions are already in device units, so every matrix is the identity.
    Graphics::DrawMesh(mesh, identity, material, 0, 0, identity, identity);
    Graphics::SetRenderTarget(previous);
}
} // namespace engine
