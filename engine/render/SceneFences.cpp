/*
 * Holds go into a queue in the order the scenes are made: HoldScene adds a query, EndScene a sync.
 * EndFrame adds marks that record how many holds came before them, and LetGoUpTo waits on a mark,
 * then frees from the front up to that count. Queries are reused through s_Free, while syncs are
 * deleted. The state is static and unlocked, so calls belong on the GL context's thread.
 */
#include "engine/render/SceneFences.h"

#include <cstdlib>
#include <cstring>

namespace engine
{
void SceneFences::Configure(const char* _Renderer)
{
    // A non-empty environment value wins over the renderer name: "0" turns this off, any other
    // text turns it on.
    const char* forced = std::getenv("PA_SCENE_FENCES");
    if (forced && *forced)
        s_Enabled = std::strcmp(forced, "0") != 0;
    else
        s_Enabled = _Renderer && std::strstr(_Renderer, "llvmpipe");
}

void SceneFences::HoldScene()
{
    if (!s_Enabled)
        return;
    GLuint query = 0;
    if (s_Free.empty())
        glGenQueries(1, &query);
    else
    {
        // A query let go of: the fence it still holds is past every signalling thread.
        query = s_Free.back();
        s_Free.pop_back();
    }
    // This kind counts nothing here and costs nothing per pixel; its end holds the scene's fence.
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    Push({query, nullptr});
}

void SceneFences::EndScene()
{
    if (!s_Enabled)
        return;
    if (GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0))
        Push({0, sync});
}

void SceneFences::Push(const Hold& _Hold)
{
    s_Held.push_back(_Hold);
    ++s_HeldTotal;
    if (s_Held.size() >= c_MaxHeld)
    {
        const Mark now{glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), s_HeldTotal};
        LetGoUpTo(now);
        // The wait just done covers the older marks too, so their syncs go without a wait of their
        // own.
        while (!s_Marks.empty())
        {
            glDeleteSync(s_Marks.front().sync);
            s_Marks.pop_front();
        }
    }
}

void SceneFences::EndFrame()
{
    if (!s_Enabled)
        return;
    s_Marks.push_back({glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), s_HeldTotal});
    // With c_Frames at 2, the third call waits on the first call's mark.
    while (s_Marks.size() > c_Frames)
    {
        const Mark oldest = s_Marks.front();
        s_Marks.pop_front();
        LetGoUpTo(oldest);
    }
}

void SceneFences::LetGoUpTo(const Mark& _Mark)
{
    if (_Mark.sync)
    {
        // Never glClientWaitSync: it checks the fence without its lock. The server wait takes it.
        glWaitSync(_Mark.sync, 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(_Mark.sync);
    }
    // Both counts run from the start: with 3 released and heldBefore 5, two holds go.
    while (s_ReleasedTotal < _Mark.heldBefore && !s_Held.empty())
    {
        const Hold hold = s_Held.front();
        if (hold.sync)
            glDeleteSync(hold.sync);
        else
            s_Free.push_back(hold.query);
        s_Held.pop_front();
        ++s_ReleasedTotal;
    }
}

void SceneFences::Release()
{
    if (!s_Held.empty() || !s_Marks.empty())
    {
        LetGoUpTo({glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), s_HeldTotal});
        for (const Mark& mark : s_Marks)
            glDeleteSync(mark.sync);
    }
    s_Marks.clear();
    if (!s_Free.empty())
        glDeleteQueries(static_cast<GLsizei>(s_Free.size()), s_Free.data());
    s_Free.clear();
    s_HeldTotal = 0;
    s_ReleasedTotal = 0;
}
} // namespace engine
