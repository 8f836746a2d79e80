#pragma once

#include "engine/render/Texture.h"

#include <glm/vec4.hpp>

namespace engine
{
// A square depth texture the sun's shadow casters are drawn into, sampled with depth comparison
// and bilinear filtering (sampler2DShadow: each look-up blends four texels' tests). Its
// framebuffer has no colour. A 1 x 1 map cleared to the far plane stands in when there are no
// shadows, so shaders that sample one always have one bound.
class ShadowMap : public Texture
{
public:
    explicit ShadowMap(int _Size);
    ~ShadowMap() override;

    GLuint GetFramebuffer() const { return m_Framebuffer; }
    // Binds the map's framebuffer and viewport and clears its depth; the caller restores its own
    // target after (Graphics::SetRenderTarget).
    void BeginCasters() const;
    // The same for the texels from _Box.xy up to (not including) _Box.zw only: clears them, and
    // what is drawn until EndCasters reaches no other texel (a scissor box).
    void BeginCasters(const glm::ivec4& _Box) const;
    void EndCasters() const;

private:
    GLuint m_Framebuffer = 0;
};
} // namespace engine
