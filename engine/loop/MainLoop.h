#pragma once

namespace engine
{
// The order of one frame, written once; the game, the tests and the benchmarks all run frames
// through RunFrame.
class MainLoop
{
public:
    // Runs one frame that lasted _RealSeconds on the wall clock (ignored with the fixed clock).
    static void RunFrame(float _RealSeconds);
    // Quit step of every component, then the scene is unloaded.
    static void Shutdown();
};
} // namespace engine
