#pragma once

#include <string>

namespace tools
{
// A hidden SDL window with the engine's OpenGL ES context, for tool commands that render
// (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise).
class HeadlessGL
{
public:
    // False with a one-line _Error when no context can be made.
    static bool Open(std::string& _Error);
};
} // namespace tools
