#include "engine/render/RenderPipeline.h"

#include "engine/core/Screen.h"

#include "engine/render/Camera.h"
#include "engine/render/FrameProfiler.h"
#include "engine/render/GLContext.h"
#include "engine/render/Graphics.h"

#include <algorithm>
#include <vector>

namespace engine
{
namespace
{
struct Pass
{
    std::string name;
    int order;
    std::function<void()> run;
};

void ClearWindow()
{
    // A frame without a camera over the whole window is black rather than undefined. Where a
    // camera colours every pixel of the window itself, its colour is not cleared twice; where
    // the first camera to draw into the window clears its depth, neither is the depth (on
    // llvmpipe a clear of a 1080 x 1920 depth buffer is a tenth of the frame's work).
    bool colored = false;
    bool depthCleared = false;
    bool first = true;
    for (const Camera* camera : Camera::GetAllCameras())
        if (!camera->GetTargetTexture())
        {
            colored = colored || camera->ColorsWholeTarget();
            depthCleared = depthCleared || (first && camera->m_ClearFlags != CameraClearFlags::NOTHING);
            first = false;
        }
    Graphics::SetRenderTarget(nullptr);
    Graphics::ClearRenderTarget(!depthCleared, !colored, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

std::vector<Pass>& Passes()
{
    static std::vector<Pass> s_Passes = {{"Clear", RenderPipeline::c_ClearOrder, &ClearWindow},
                                         {"Cameras", RenderPipeline::c_CamerasOrder, &RenderPipeline::RenderCameras}};
    return s_Passes;
}
} // namespace

void RenderPipeline::AddPass(const std::string& _Name, int _Order, std::function<void()> _Run)
{
    RemovePass(_Name);
    std::vector<Pass>& passes = Passes();
    const auto at =
        std::upper_bound(passes.begin(), passes.end(), _Order, [](int _O, const Pass& _P) { return _O < _P.order; });
    passes.insert(at, Pass{_Name, _Order, std::move(_Run)});
}

void RenderPipeline::RemovePass(const std::string& _Name)
{
    std::vector<Pass>& passes = Passes();
    passes.erase(std::remove_if(passes.begin(), passes.end(), [&](const Pass& _P) { return _P.name == _Name; }),
                 passes.end());
}

bool RenderPipeline::HasPass(const std::string& _Name)
{
    const std::vector<Pass>& passes = Passes();
    return std::any_of(passes.begin(), passes.end(), [&](const Pass& _P) { return _P.name == _Name; });
}

void RenderPipeline::RenderFrame()
{
    if (!GLContext::IsCurrent() || Screen::IsLost())
        return;
    // A copy: a pass may add or remove passes.
    const std::vector<Pass> passes = Passes();
    for (const Pass& pass : passes)
        if (pass.run)
        {
            FrameProfiler::Scope profile(pass.name.c_str());
            pass.run();
        }
}

void RenderPipeline::RenderCameras()
{
    for (Camera* camera : Camera::GetAllCameras())
        camera->Render();
}
} // namespace engine
