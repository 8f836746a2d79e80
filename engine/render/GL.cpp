/*
 * Drains the GL error flags and logs the first code found, once for each distinct _Where string.
 */
#include "engine/render/GL.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <set>
#include <string>

namespace engine
{
bool CheckGLError(const char* _Where)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return true;
    // Several flags can be set at once; one left behind would be blamed on the next caller's
    // place.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    static std::set<std::string> s_Reported;
    if (s_Reported.insert(_Where).second)
    {
        char code[16];
        std::snprintf(code, sizeof(code), "0x%04x", error);
        Log::Error(std::string("GL error ") + code + " in " + _Where);
    }
    return false;
}
} // namespace engine
