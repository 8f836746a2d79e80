/*
 * Sets culling, depth and blending in full on each call, so nothing from the previous pass carries
 * over.
 */
#include "engine/render/RenderState.h"

namespace engine
{
void RenderState::Apply() const
{
    glFrontFace(GL_CW);
    if (cull == CullMode::OFF)
        glDisable(GL_CULL_FACE);
    else
    {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == CullMode::BACK ? GL_BACK : GL_FRONT);
    }
    // OpenGL writes no depth while the depth test is disabled, so a pass with GL_ALWAYS that still
    // writes depth must keep the test on.
    if (zTest == GL_ALWAYS && !zWrite)
        glDisable(GL_DEPTH_TEST);
    else
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(zTest);
    }
    glDepthMask(zWrite ? GL_TRUE : GL_FALSE);
    if (blend)
    {
        glEnable(GL_BLEND);
        glBlendFunc(srcFactor, dstFactor);
    }
    else
        glDisable(GL_BLEND);
}
} // namespace engine
