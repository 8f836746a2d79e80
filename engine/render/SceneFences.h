#pragma once

#include "engine/render/GL.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace engine
{
// Works around a race in llvmpipe (Mesa 22.3). A rasteriser thread signals a finished scene's
// fence under the fence's lock; the main thread, when it begins binning a new scene, checks the
// fence without the lock and drops the finished scene's reference. When nothing else holds the
// fence it is freed while the signalling thread has yet to unlock it, and the unlock writes into
// the freed block: a crash in malloc later, about one long run in a hundred under load.
//
// So every scene's fence is held by something of ours until that thread has surely left it.
// After each draw, HoldScene ends a query, which takes a reference to the
// fence of the scene being binned without ending the scene (so the scenes the driver ends by
// itself, inside a draw that samples a target drawn just before or an upload, are held too);
// after a clear, EndScene ends the scene with a sync, which holds it as well.
// EndFrame, after the present, puts down a sync; c_Frames frames later it waits on that sync
// and lets go of every hold made before it. That wait takes the sync's fence lock, which the
// rasteriser threads reach only after unlocking every earlier fence, so no held fence is freed
// under a signalling thread. Only on llvmpipe (PA_SCENE_FENCES=0 turns it off, =1 on anywhere).
class SceneFences
{
public:
    // At context creation: on when the renderer is llvmpipe, unless the environment says otherwise.
    static void Configure(const char* _Renderer);
    static bool IsEnabled() { return s_Enabled; }
    static void SetEnabled(bool _On) { s_Enabled = _On; }

    // After a draw. Not after a read-back into memory or a clear: a query there made later
    // read-backs miss a paint batch's draws more often (reason not found; reads finish first now).
    static void HoldScene();
    // After a clear: the scene is ended there by a sync, which holds its fence the same way.
    static void EndScene();
    // After the present.
    static void EndFrame();
    // Before the context goes: waits for the rasteriser and lets go of everything.
    static void Release();

    static size_t GetHeldCount() { return s_Held.size(); }

    static constexpr size_t c_Frames = 2;
    // Without frames (tools, tests) holds are let go of in one wait once this many pile up.
    static constexpr size_t c_MaxHeld = 4096;

private:
    struct Mark
    {
        GLsync sync;
        uint64_t heldBefore; // holds made before the sync, counted from the start
    };
    static void LetGoUpTo(const Mark& _Mark);

    static inline bool s_Enabled = false;
    struct Hold
    {
        GLuint query;
        GLsync sync;
    };
    static void Push(const Hold& _Hold);

    static inline std::deque<Hold> s_Held;
    static inline std::vector<GLuint> s_Free;
    static inline std::deque<Mark> s_Marks;
    static inline uint64_t s_HeldTotal = 0;
    static inline uint64_t s_ReleasedTotal = 0;
};
} // namespace engine
