#include "engine/loop/MainLoop.h"

#include "engine/audio/Audio.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/loop/AppPause.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameProfiler.h"
#include "engine/render/RenderPipeline.h"

namespace engine
{
void MainLoop::RunFrame(float _RealSeconds)
{
    // 0. Time first, so every step of the frame reads the same clock.
    Time::BeginFrame(_RealSeconds);
    Scene* scene = SceneManager::GetActiveScene();

    // 1. Input: what the pointer did since the last frame, and whether the app went to the
    //    background. A paused app holds steps 2 to 5, so everything resumes where it was.
    Input::BeginFrame();
    AppPause::Follow(Input::IsInBackground());
    if (!AppPause::IsPaused())
    {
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

        // A Back press no screen went back on leaves the app, as Back does on a phone's first
        // screen; the run then ends as after a window close.
        if (Input::IsBackUnused())
            Input::RequestQuit();
    }

    // 6. Render: cameras, then the user-interface canvas, then overlay labels.
    RenderPipeline::RenderFrame();

    // 7. Sound: the listener stands where the camera ended up; a device held to game time may
    //    take this frame's samples.
    if (Camera* camera = Camera::GetMain())
        Audio::SetListenerPosition(camera->GetTransform().GetPosition());
    Audio::EndFrame(Time::GetUnscaledDeltaTime());

    // 8. End of frame: deferred destruction, then a pending scene load.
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
