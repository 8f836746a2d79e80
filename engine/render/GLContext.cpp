/*
 * Makes the process's one OpenGL ES context and tears it down again. Create stores the context in
 * s_Context only after a GL call has answered, then passes the renderer name to SceneFences and
 * the depth size to DepthSlices. ReleaseCaches empties what depends on the context, and Destroy
 * runs it before deleting the context.
 */
#include "engine/render/GLContext.h"

#include "engine/core/Log.h"
#include "engine/render/DepthSlices.h"
#include "engine/render/GL.h"
#include "engine/render/SceneFences.h"

#include <SDL.h>

#include <cstring>

namespace engine
{
void GLContext::RequestAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool GLContext::Create(SDL_Window* _Window, std::string& _Error)
{
    // A second call keeps the first context and ignores _Window.
    if (s_Context)
        return true;
    SDL_GLContext context = SDL_GL_CreateContext(_Window);
    if (!context)
    {
        _Error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    if (SDL_GL_MakeCurrent(_Window, context) != 0)
    {
        _Error = std::string("cannot make the OpenGL ES context current: ") + SDL_GetError();
        // Each failure past this point deletes the new context and leaves s_Context null, so
        // Create can be tried again.
        SDL_GL_DeleteContext(context);
        return false;
    }
    // libGLESv2 must reach the context SDL made; a null version string means it does not.
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version)
    {
        _Error = "OpenGL ES functions do not reach the SDL context";
        SDL_GL_DeleteContext(context);
        return false;
    }
    s_Context = context;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("OpenGL: ") + reinterpret_cast<const char*>(version) + ", " + renderer);
    SceneFences::Configure(renderer);
    GLint depthBits = 0;
    // The 24 bits requested are only a wish, so the size really granted is read back. GL_DEPTH
    // names the depth buffer of the default framebuffer, which a fresh context has bound.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    DepthSlices::Configure(depthBits);
    return true;
}

void GLContext::ReleaseCaches()
{
    if (!s_Context)
        return;
    onRelease.Raise();
    SceneFences::Release();
    DepthSlices::Release();
    // A program in use is only marked for deletion until another is.
    glUseProgram(0);
}

void GLContext::Destroy()
{
    if (!s_Context)
        return;
    ReleaseCaches();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(s_Context));
    // Null again, so a second Destroy does nothing and Create can make a new context.
    s_Context = nullptr;
}

bool GLContext::HasExtension(const char* _Name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::strcmp(name, _Name) == 0)
            return true;
    }
    return false;
}

bool GLContext::HasFloatRenderTargets()
{
    // Looked up once and kept for the process, so the first call needs a current context.
    static const bool s_Has = HasExtension("GL_EXT_color_buffer_float");
    return s_Has;
}
} // namespace engine
