#pragma once

namespace engine_test
{
// One hidden SDL window with an OpenGL ES 3.0 context for the whole test executable, made on
// first use and kept to the end: shader compiles are slow cold, and every GL object of the
// engine belongs to the one context. Headless by default (SDL's offscreen driver), with Mesa's
// shader cache in the build folder.
class GLTestContext
{
public:
    // Aborts the executable with a message when no context can be made: GL tests cannot run.
    static void Ensure();
};
} // namespace engine_test
