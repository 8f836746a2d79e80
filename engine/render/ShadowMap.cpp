#include "engine/render/ShadowMap.h"

#include "engine/render/DepthSlices.h"
#include "engine/render/SceneFences.h"

namespace engine
{
ShadowMap::ShadowMap(int _Size) : Texture(_Size, _Size, false, FilterMode::BILINEAR)
{
    glBindTexture(GL_TEXTURE_2D, m_Id);
    // 16-bit depth: the lit pixels' look-ups are bound by the memory they read more than by the
    // instructions that unpack it (llvmpipe: a 1024 map costs about 1.5 ms less CPU a frame than
    // as 32-bit floats), and over the light's depth range a step is a fraction of the bias.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, _Size, _Size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_Id, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    SceneFences::EndScene();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

ShadowMap::~ShadowMap()
{
    if (m_Framebuffer)
        glDeleteFramebuffers(1, &m_Framebuffer);
}

void ShadowMap::BeginCasters() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    DepthSlices::Apply(false);
    glViewport(0, 0, m_Width, m_Height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    SceneFences::EndScene();
}

void ShadowMap::BeginCasters(const glm::ivec4& _Box) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    DepthSlices::Apply(false);
    glViewport(0, 0, m_Width, m_Height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(_Box.x, _Box.y, _Box.z - _Box.x, _Box.w - _Box.y);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    SceneFences::EndScene();
}

void ShadowMap::EndCasters() const
{
    glDisable(GL_SCISSOR_TEST);
}
} // namespace engine
