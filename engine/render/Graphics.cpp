/*
 * Binds render targets, clears them, and draws meshes and full-screen passes. The methods share
 * s_Target, where null stands for the window: SetRenderTarget sets it, ClearRenderTarget and
 * DrawMesh act on it, and Blit switches it and puts it back. Both kinds of draw go through
 * Material::SetPass and draw nothing when it yields no pass. The helper material, texture and
 * triangle sit in GLCached holders, so they are made on first use and again after the context's
 * caches are released.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/DepthSlices.h"
#include "engine/render/GLCached.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneFences.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <memory>

namespace engine
{
void Graphics::SetRenderTarget(RenderTexture* _Target)
{
    // Mip maps are brought up to date when a target is left, not after each draw; setting the same
    // target again skips this.
    if (s_Target && s_Target != _Target)
        s_Target->UpdateMipMaps();
    s_Target = _Target;
    DepthSlices::Apply(_Target == nullptr);
    if (_Target)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, _Target->GetFramebuffer());
        glViewport(0, 0, _Target->GetWidth(), _Target->GetHeight());
    }
    else
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::GetWidth(), Screen::GetHeight());
    }
}

void Graphics::ClearRenderTarget(bool _ClearDepth, bool _ClearColor, const glm::vec4& _Color, float _Depth)
{
    GLbitfield mask = 0;
    if (_ClearColor)
    {
        // glClear obeys the colour mask, so one left by an earlier draw would keep channels from
        // being cleared.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(_Color.r, _Color.g, _Color.b, _Color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // The window's depth is mostly not cleared but drawn into a nearer slice of its range.
    if (_ClearDepth && !s_Target && !DepthSlices::TakeClear(_Depth, Screen::GetWidth(), Screen::GetHeight()))
        _ClearDepth = false;
    // Still true for a render texture, or for the window when TakeClear asked for a real clear.
    if (_ClearDepth)
    {
        // With depth writes left off, the clear would not touch the depth buffer.
        glDepthMask(GL_TRUE);
        glClearDepthf(_Depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (!mask)
        return;
    // A scissor box left on would limit the clear to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glClear(mask);
    SceneFences::EndScene();
    if (s_Target && _ClearColor)
        s_Target->MarkRendered();
}

void Graphics::DrawMesh(const Mesh& _Mesh, const glm::mat4& _ObjectToWorld, const Material& _Material, int _SubMesh,
                        int _Pass, const glm::mat4& _View, const glm::mat4& _Projection,
                        const MaterialPropertyBlock* _Overrides)
{
    const Shader::Pass* bound = _Material.SetPass(_Pass, _Overrides);
    if (!bound)
        return;
    const Shader::Pass& pass = *bound;
    auto set = [](GLint _Location, const glm::mat4& _Matrix) {
        if (_Location >= 0)
            glUniformMatrix4fv(_Location, 1, GL_FALSE, glm::value_ptr(_Matrix));
    };
    set(pass.objectToWorld, _ObjectToWorld);
    // Inverting a matrix for every draw is costly, so it is done only for programs that use the
    // result.
    if (pass.worldToObject >= 0)
        set(pass.worldToObject, glm::inverse(_ObjectToWorld));
    set(pass.matrixV, _View);
    set(pass.matrixP, _Projection);
    set(pass.matrixVP, _Projection * _View);
    set(pass.matrixMVP, _Projection * _View * _ObjectToWorld);
    _Mesh.Draw(_SubMesh);
    if (s_Target)
        s_Target->MarkRendered();
}

void Graphics::Blit(const Texture* _Source, RenderTexture* _Destination, const Material& _Material, int _Pass)
{
    // Sampling a texture while drawing into it is undefined in GL, so the call is dropped; the
    // error is logged only the first time.
    if (_Source && _Destination && static_cast<const Texture*>(_Destination) == _Source)
    {
        static bool s_Reported = false;
        if (!s_Reported)
            Log::Error("Blit from a render texture into itself is skipped");
        s_Reported = true;
        return;
    }
    MaterialPropertyBlock overrides;
    if (_Source)
    {
        // Borrowed for this call only: an aliasing pointer that owns nothing.
        overrides.SetTexture("_MainTex", std::shared_ptr<const Texture>(std::shared_ptr<const Texture>(), _Source));
        const glm::vec2 size(_Source->GetWidth(), _Source->GetHeight());
        // A 256 by 128 source gives (1/256, 1/128, 256, 128), so a shader can step by texels
        // without asking for the size.
        overrides.SetVector("_MainTex_TexelSize", glm::vec4(1.0f / size.x, 1.0f / size.y, size.x, size.y));
    }
    // Kept so that the caller's target, the window included, is bound again at the end, even when
    // SetPass fails.
    RenderTexture* previous = s_Target;
    SetRenderTarget(_Destination);
    if (_Material.SetPass(_Pass, &overrides))
    {
        // Set after SetPass, so whatever culling and depth state the pass leaves, the triangle is
        // drawn whole and the target's depth stays as it was.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        FullScreenTriangle().Draw(0);
        if (_Destination)
            _Destination->MarkRendered();
    }
    SetRenderTarget(previous);
}

void Graphics::Blit(const Texture* _Source, RenderTexture* _Destination)
{
    static GLCached<Material> s_Copy([] { return std::make_shared<Material>("Hidden/Blit"); });
    Blit(_Source, _Destination, *s_Copy, 0);
}

const Texture2D& Graphics::GetWhiteTexture()
{
    static GLCached<Texture2D> s_White(
        []
        {
            auto texture = std::make_shared<Texture2D>(1, 1);
            texture->Fill(glm::vec4(1.0f));
            texture->Apply(false);
            return texture;
        });
    // The reference holds only until GLContext::onRelease drops the texture, so ask again instead
    // of keeping it.
    return *s_White;
}

const Mesh& Graphics::FullScreenTriangle()
{
    static GLCached<Mesh> s_Triangle(
        []
        {
            auto mesh = std::make_shared<Mesh>();
            mesh->SetName("full-screen triangle");
            // The corners at 3 reach past the clip square of -1 to 1, so one triangle covers it
            // all with no diagonal seam. The UVs run along: position 0 gets 0.5, and the right
            // edge at 1 gets 1.
            mesh->SetVertices({{-1.0f, -1.0f, 0.0f}, {3.0f, -1.0f, 0.0f}, {-1.0f, 3.0f, 0.0f}});
            mesh->SetUV({{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}});
            mesh->SetTriangles({0, 1, 2});
            return mesh;
        });
    return *s_Triangle;
}
} // namespace engine
