#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine
{
class Material;
class MaterialPropertyBlock;
class Mesh;
class RenderTexture;
class Texture;
class Texture2D;

// Immediate GPU work: the current render target, clears, mesh draws and full-texture blits.
class Graphics
{
public:
    // Null is the window. Leaving a target ends rendering into it: a mipmapped target has its
    // chain rebuilt. The viewport covers the whole target.
    static void SetRenderTarget(RenderTexture* _Target);
    static RenderTexture* GetRenderTarget() { return s_Target; }
    static void ClearRenderTarget(bool _ClearDepth, bool _ClearColor, const glm::vec4& _Color, float _Depth = 1.0f);

    // Draws one sub-mesh with a material pass into the current target. Sets the matrices named
    // in Shader.h from _ObjectToWorld, _View and _Projection.
    static void DrawMesh(const Mesh& _Mesh, const glm::mat4& _ObjectToWorld, const Material& _Material, int _SubMesh,
                         int _Pass, const glm::mat4& _View, const glm::mat4& _Projection,
                         const MaterialPropertyBlock* _Overrides = nullptr);

    // Draws a full-screen triangle into _Destination (null: the window) with a material pass,
    // _Source bound as "_MainTex" and its size as "_MainTex_TexelSize" = (1/w, 1/h, w, h).
    // Culling and depth are off whatever the pass says. The vertex stage gets position (x, y)
    // in clip space at location 0 and uv at location 2 (0..1 over the target). Reading the
    // texture being written is refused (logged once): a pass never reads its own output.
    static void Blit(const Texture* _Source, RenderTexture* _Destination, const Material& _Material, int _Pass = 0);
    // A plain copy with the shader "Hidden/Blit".
    static void Blit(const Texture* _Source, RenderTexture* _Destination);

    // Opaque white 1x1, bound where a material leaves a texture unset.
    static const Texture2D& GetWhiteTexture();

private:
    static const Mesh& FullScreenTriangle();

    static inline RenderTexture* s_Target = nullptr;
};
} // namespace engine
