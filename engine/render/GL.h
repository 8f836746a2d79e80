#pragma once

// The one include of the OpenGL ES 3.0 API for the engine. Functions come from libGLESv2
// (glvnd), which dispatches to the EGL context SDL made current.
#include <GLES3/gl3.h>

#include <string>

namespace engine
{
// Reads and clears the GL error flag; logs "GL error 0x.... in _Where" once per place.
bool CheckGLError(const char* _Where);
} // namespace engine
