#pragma once

#include "engine/core/Event.h"

#include <string>

struct SDL_Window;

namespace engine
{
// The OpenGL ES 3.0 context of an SDL window. Call RequestAttributes before creating the window
// (with SDL_WINDOW_OPENGL), then Create. One context per process: every GL object of the engine
// belongs to it.
class GLContext
{
public:
    static void RequestAttributes();
    // False, with a reason in _Error, when no ES 3.0 context can be made current.
    static bool Create(SDL_Window* _Window, std::string& _Error);
    // Lets go of the engine's caches (onRelease), then destroys the context.
    static void Destroy();
    // Raised while the context is still current, before it goes: every cache that keeps GL
    // objects from scene to scene lets go of them, so that no GL name outlives its context and
    // a context made again starts clean. Also callable alone (tests).
    static inline Event<> onRelease;
    static void ReleaseCaches();
    static bool IsCurrent() { return s_Context != nullptr; }

    // Float colour targets (RGBA32F render textures) need EXT_color_buffer_float.
    static bool HasFloatRenderTargets();
    static bool HasExtension(const char* _Name);

private:
    static inline void* s_Context = nullptr;
};
} // namespace engine
