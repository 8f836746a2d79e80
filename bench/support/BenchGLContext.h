#pragma once

namespace bench
{
// A hidden offscreen window with an OpenGL ES 3 context for a benchmark executable; Mesa's
// shader cache goes to the working folder unless one is set. False (with a line on stderr) when
// there is none.
bool MakeGLContext(const char* _BenchName);
} // namespace bench
