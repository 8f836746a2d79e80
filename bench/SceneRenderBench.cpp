// What drawing a level costs: the forward pass over an arena of blocks, the particle step with
// collisions, and building the procedural meshes a level loads.
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GLContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RenderTexture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "support/BenchGLContext.h"
#include <cstdio>

#include <cstdlib>
#include <filesystem>

using namespace engine;
using nlohmann::json;

namespace
{
// Describes scenes as JSON, loads them through the engine's own scene loader and times camera
// frames and particle steps in them; a third benchmark calls the mesh builders directly. Block and
// Arena put the description together, and LoadArena stores it in g_Scene, where the loader
// callback finds it. The frame and particle benchmarks load their scene before the timed loop and
// unload it after, so a repeated call starts from a fresh one.
json Block(const json& _Mesh, const glm::vec3& _Position)
{
    // nlohmann reads a braced list of pairs that each begin with a string as an object, and other
    // lists as arrays. The extra pair of braces around the components is what makes them an array.
    return {{"name", "Block"},
            {"transform", {{"position", {_Position.x, _Position.y, _Position.z}}}},
            {"components",
             {{{"type", "MeshFilter"}, {"m_Mesh", _Mesh}},
              {{"type", "MeshRenderer"}, {"m_Materials", {{{"shader", "Standard"}, {"color", "#C0A080"}}}}}}}};
}

// A level-sized arena: ground, a dozen blocks of every kind, a light, a sky.
json Arena(const json& _Extra = json::array())
{
    json objects = {
        {{"name", "Camera"},
         {"transform", {{"position", {0, 6, -14}}, {"rotation", {20, 0, 0}}}},
         {"components", {{{"type", "Camera"}, {"m_ClearFlags", "SKYBOX"}}}}},
        {{"name", "Sun"}, {"transform", {{"rotation", {50, -35, 0}}}}, {"components", {{{"type", "Light"}}}}},
        Block({{"primitive", "plane"}, {"size", {30, 30}}}, {0, 0, 0}),
    };
    const json shapes[] = {{{"primitive", "box"}, {"size", {2, 2, 2}}},
                           {{"primitive", "cylinder"}, {"radius", 0.8}, {"height", 2}},
                           {{"primitive", "sphere"}, {"radius", 1}},
                           {{"primitive", "ramp"}, {"size", {2, 1, 3}}},
                           {{"primitive", "stairs"}, {"size", {2, 1.5, 2.5}}},
                           {{"primitive", "arch"}, {"radius", 2}, {"legHeight", 1}},
                           {{"primitive", "torus"}, {"radius", 1}, {"tube", 0.3}},
                           {{"primitive", "pipe"}, {"outerRadius", 0.7}, {"innerRadius", 0.55}}};
    // Four columns and three rows, 4 apart. Block 9 is a cylinder (9 % 8 = 1) at x 1 * 4 - 6 = -2,
    // z 2 * 4 - 4 = 4. With eight shapes for twelve blocks, the first four appear twice.
    for (int i = 0; i < 12; ++i)
        objects.push_back(Block(
            shapes[i % 8], {static_cast<float>(i % 4) * 4.0f - 6.0f, 1.0f, static_cast<float>(i / 4) * 4.0f - 4.0f}));
    // _Extra has to be an array of objects: looping over a single object would add its values one
    // by one. An empty array adds nothing.
    for (const json& extra : _Extra)
        objects.push_back(extra);
    return {{"objects", objects}};
}

// Global because the loader lambda captures nothing and reads the description at the time it is
// called.
json g_Scene;

// Returns whether the scene loaded. The description, build list and loader must all be in place
// before LoadSceneNow, and the name in the build list has to match the one loaded.
bool LoadArena(const json& _Scene)
{
    g_Scene = _Scene;
    Time::Reset();
    Time::SetFixedClock(true);
    SceneManager::SetBuildList({"Bench"});
    SceneManager::SetLoader([](Scene& _S, std::string& _Error)
                            { return ObjectBuilder::LoadScene(_S, g_Scene, "(bench)", _Error); });
    return SceneManager::LoadSceneNow("Bench");
}

void BM_ArenaFrame(benchmark::State& _State)
{
    // Static, so the context is made once although the library calls this function again for each
    // width and while it settles the iteration count.
    static const bool s_Context = bench::MakeGLContext("SceneRenderBench");
    // Without a context the arena is not loaded at all.
    if (!s_Context || !LoadArena(Arena()))
    {
        _State.SkipWithError("no GL context or arena");
        return;
    }
    const int width = static_cast<int>(_State.range(0));
    // Multiplying before dividing keeps the whole numbers exact: 540 gives 960 and 1080 gives
    // 1920.
    auto target = std::make_shared<RenderTexture>(width, width * 16 / 9, RenderTextureFormat::RGBA8, false, true);
    // Relies on Arena naming an object "Camera" that has a Camera component.
    Camera& camera = *SceneManager::GetActiveScene()->Find("Camera")->GetComponent<Camera>();
    camera.SetTargetTexture(target);
    // One frame and its read-back before the clock starts keep first-use work out of the timing.
    camera.Render();
    target->ReadTexels32(0, 0, 0, 1, 1);
    for (auto _ : _State)
    {
        camera.Render();
        // Reading a texel waits for the GPU, so the frame's whole cost is counted.
        benchmark::DoNotOptimize(target->ReadTexels32(0, 0, 0, 1, 1));
    }
    SceneManager::Unload();
}
BENCHMARK(BM_ArenaFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

void BM_ParticleStepWithCollisions(benchmark::State& _State)
{
    const json box = {{"name", "Floor"}, {"components", {{{"type", "BoxCollider"}, {"m_Size", {30, 1, 30}}}}}};
    // The rate is 0, so the particles come from the Emit call below, and m_MaxParticles lies well
    // above the 1000 asked for at most.
    const json emitter = {{"name", "Emitter"},
                          {"transform", {{"position", {0, 3, 0}}, {"rotation", {90, 0, 0}}}},
                          {"components",
                           {{{"type", "ParticleSystem"},
                             {"m_RateOverTime", 0},
                             {"m_ConeAngle", 60},
                             {"m_StartLifetime", {1000, 1000}},
                             {"m_StartSpeed", {1, 4}},
                             {"m_GravityModifier", 1},
                             {"m_Collision", true},
                             {"m_Bounce", 0.5},
                             {"m_LifetimeLoss", 0},
                             {"m_MaxParticles", 100000}}}}};
    if (!LoadArena({{"objects", {box, emitter}}}))
    {
        _State.SkipWithError("no scene");
        return;
    }
    ParticleSystem& system = *SceneManager::GetActiveScene()->Find("Emitter")->GetComponent<ParticleSystem>();
    system.Emit(static_cast<int>(_State.range(0)));
    for (auto _ : _State)
        system.Simulate(Time::c_FixedDeltaTime);
    // Counts the emitted particles once per step: 50 steps of 100 particles are 5000 items.
    _State.SetItemsProcessed(_State.iterations() * _State.range(0));
    SceneManager::Unload();
}
BENCHMARK(BM_ParticleStepWithCollisions)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BuildProceduralMesh(benchmark::State& _State)
{
    const char* names[] = {"box", "sphere", "torus", "arch"};
    // The order of names must match the choice in the loop, and the range must stay within 0 to 3.
    const char* name = names[_State.range(0)];
    for (auto _ : _State)
    {
        // A fresh shape each time: described meshes are cached, the builders are not.
        std::shared_ptr<Mesh> mesh = _State.range(0) == 0   ? ProceduralMesh::Box(glm::vec3(2.0f))
                                     : _State.range(0) == 1 ? ProceduralMesh::Sphere(1.0f)
                                     : _State.range(0) == 2 ? ProceduralMesh::Torus(1.0f, 0.3f)
                                                            : ProceduralMesh::Arch(2.0f, 0.5f, 1.0f, 1.0f);
        // The pointer is let go at the end of each pass, so that is timed along with the building.
        benchmark::DoNotOptimize(mesh);
    }
    _State.SetLabel(name);
}
BENCHMARK(BM_BuildProceduralMesh)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
} // namespace

// Written out instead of using BENCHMARK_MAIN so that the log is quiet before the first benchmark
// starts.
int main(int _Argc, char** _Argv)
{
    Log::SetQuiet(true);
    benchmark::Initialize(&_Argc, _Argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
