// What the paint surface shader costs per pixel: a 1080 x 1920 frame filled by one painted floor
// (half covered in both colours, 1024 texels of paint), drawn with the paint surface shader and,
// for comparison, with the plain lit shader of level geometry.
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture2D.h"
#include "game/painting/PaintTarget.h"

#include <benchmark/benchmark.h>

#include "support/BenchGLContext.h"

using namespace engine;
using nlohmann::json;

namespace
{
// Global because the loader lambda captures nothing and reads the scene from here, so it must be
// filled before LoadSceneNow.
json g_Scene;

// Builds the same scene for either shader, so a difference in time comes from the shader and its
// paint. Taking the 60 degrees as vertical, the camera at height 14, pitched 65 down, sees the
// floor from about z = -7.2 to z = 14, inside its edges at -20 and 20.
json Floor(const char* _Shader)
{
    const json material = {{"shader", _Shader},
                           {"color", "#C8D6E8"},
                           {"_Glossiness", 0.15},
                           {"_SplatColor1", "#1F5BFF"},
                           {"_SplatColor2", "#FF2B2B"}};
    return {{"objects",
             {{{"name", "Camera"},
               {"transform", {{"position", {0, 14, -6}}, {"rotation", {65, 0, 0}}}},
               {"components", {{{"type", "Camera"}, {"m_FieldOfView", 60}, {"m_ClearFlags", "SKYBOX"}}}}},
              {{"name", "Sun"}, {"transform", {{"rotation", {50, -30, 0}}}}, {"components", {{{"type", "Light"}}}}},
              {{"name", "RenderSettings"}, {"components", {{{"type", "RenderSettings"}}}}},
              {{"name", "Floor"},
               {"components",
                {{{"type", "MeshFilter"}, {"m_Mesh", {{"primitive", "plane"}, {"size", {40, 40}}}}},
                 {{"type", "MeshRenderer"}, {"m_Materials", {material}}},
                 {{"type", "BoxCollider"}, {"m_Size", {40, 0.1, 40}}},
                 {{"type", "PaintTarget"}, {"PaintAllSplats", true}, {"m_ColorableSurface", 1.0}}}}}}}};
}

// range(0): 0 the plain lit shader, 1 the paint surface shader.
void BM_PaintedFloorFrame(benchmark::State& _State)
{
    // With 0 the floor still carries its PaintTarget but receives no splats.
    const bool paint = _State.range(0) != 0;
    g_Scene = Floor(paint ? "Velvik/PaintSurface" : "Standard");
    Time::Reset();
    Time::SetFixedClock(true);
    SceneManager::SetBuildList({"Bench"});
    SceneManager::SetLoader([](Scene& _S, std::string& _Error)
                            { return ObjectBuilder::LoadScene(_S, g_Scene, "(bench)", _Error); });
    if (!SceneManager::LoadSceneNow("Bench"))
    {
        _State.SkipWithError("no scene");
        return;
    }
    Scene& scene = *SceneManager::GetActiveScene();
    scene.RunStartAndUpdate();
    if (paint)
    {
        Velvik::PaintTarget& floor = *scene.Find("Floor")->GetComponent<Velvik::PaintTarget>();
        Velvik::Brush brush;
        brush.splatTexture = Resources::GetTexture("splats");
        brush.splatsX = brush.splatsY = 4;
        brush.splatScale = 4.0f;
        // The fixed seed, drawn x before z for each splat, puts the 200 splats in the same places
        // every run.
        Random::InitState(5);
        for (int i = 0; i < 200; ++i)
        {
            // Alternates the two colours: even i paints channel 0, odd i channel 1, 100 splats
            // each.
            brush.splatChannel = i % 2;
            Velvik::PaintTarget::PaintObject(&floor, {Random::Range(-14.0f, 14.0f), 0.0f, Random::Range(-14.0f, 14.0f)},
                                             {0, 1, 0}, brush);
        }
        // PaintObject only queues splats; this second update draws them, ahead of the timed loop.
        scene.RunStartAndUpdate();
    }
    auto target = std::make_shared<RenderTexture>(1080, 1920, RenderTextureFormat::RGBA8, false, true);
    Camera& camera = *scene.Find("Camera")->GetComponent<Camera>();
    camera.SetTargetTexture(target);
    camera.Render();
    // Waits for the painting and the first render, so neither their cost nor first-use work falls
    // into the first timed frame.
    target->ReadTexels32(0, 0, 0, 1, 1);
    for (auto _ : _State)
    {
        camera.Render();
        // Reading a texel waits for the GPU, so the frame's whole cost is counted.
        benchmark::DoNotOptimize(target->ReadTexels32(0, 0, 0, 1, 1));
    }
    // Ends this run's scene, since the next argument loads its own; the references taken above are
    // dead from here.
    SceneManager::Unload();
}
// Wall time, because drawing done outside the main thread would be missing from its CPU time.
BENCHMARK(BM_PaintedFloorFrame)->ArgName("paint")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int _Argc, char** _Argv)
{
    Log::SetQuiet(true);
    // The context comes before the benchmarks, which create textures and draw as soon as they run.
    if (!bench::MakeGLContext("BenchPaintSurface"))
        return 1;
    benchmark::Initialize(&_Argc, _Argv);
    // Initialize has removed the flags it knows, so whatever is left is a mistyped one and ends
    // the run with 1.
    if (benchmark::ReportUnrecognizedArguments(_Argc, _Argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
