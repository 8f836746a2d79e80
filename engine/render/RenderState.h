#pragma once

#include "engine/render/GL.h"

namespace engine
{
enum class CullMode
{
    OFF,
    BACK,
    FRONT
};

// The fixed-function state of one shader pass, set by its directives (see Shader.h). Front faces
// are clockwise on screen: the camera's view matrix mirrors z (see Camera.h), and a triangle
// (a, b, c) whose normal cross(b - a, c - a) points at the camera appears clockwise.
struct RenderState
{
    CullMode cull = CullMode::BACK;
    // GL_ALWAYS turns the depth test off.
    GLenum zTest = GL_LEQUAL;
    bool zWrite = true;
    bool blend = false;
    GLenum srcFactor = GL_ONE;
    GLenum dstFactor = GL_ZERO;

    void Apply() const;
};
} // namespace engine
