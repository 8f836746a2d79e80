#include "engine/loop/MainLoop.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/FrameProfiler.h"
#include "engine/render/RenderPipeline.h"

namespace engine
{
void MainLoop::RunFrame(float _RealSeconds)
{
    // 0. Time first, so every step of the frame reads the same clock.
    Time::BeginFrame(_RealSeconds);
    Scene* scene = SceneManager::GetActiveScene();

    // 1. Input: what the pointer did since the last frame.
    Input::BeginFrame();

    // 2. Physics: moved colliders are pushed into the world before the step, so queries and
    //    trigger volumes see where objects were put; messages go out before any Update.
    PhysicsWorld::StepFrame(Time::GetDeltaTime());

    // 3. Start of new components, then Update in creation order.
    if (scene)
    {
        FrameProfiler::Scope profile("Update");
        scene->RunStartAndUpdate();
    }

    // 4. Routines after Update, so a routine sees this frame's Update results.
    {
        FrameProfiler::Scope profile("Routines");
        RoutineScheduler::ResumeReady();
    }

    // 5. LateUpdate: followers (camera, labels) after everything moved.
    if (scene)
        scene->RunLateUpdate();

    // 6. Render: cameras, then the user-interface canvas, then overlay labels.
    RenderPipeline::RenderFrame();

    // 7. End of frame: deferred destruction, then a pending scene load.
    if (scene)
        scene->DestroyMarked();
    SceneManager::ApplyPendingLoad();
}

void MainLoop::Shutdown()
{
    if (Scene* scene = SceneManager::GetActiveScene())
        scene->RunQuit();
    SceneManager::Unload();
    RoutineScheduler::Clear();
}
} // namespace engine
