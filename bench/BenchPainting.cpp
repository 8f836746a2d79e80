// The painting library's GPU passes on real GL (SDL offscreen, llvmpipe here): a batch of ten
// bullet-sized splats at every texture size, drawn over the whole texture and over the reachable
// tiles only; one coverage refresh; PaintObject's CPU cost; and, for comparison, coverage counted on
// the CPU from a whole read-back of the paint texture.
#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/loop/MainLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/GL.h"
#include "engine/render/GLContext.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture2D.h"
#include "game/painting/PaintScoreBoard.h"
#include "game/painting/PaintTarget.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "support/BenchGLContext.h"
#include "tests/support/LevelPaintRun.h"
#include <chrono>
#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

using Velvik::PaintTarget;

namespace
{
// Owns the coverage routine of the level runs.
class ScoreHost : public engine::Component
{
};

// One paintable plane per texture size: the plane's edge picks the size (2, 3, 6, 10, 14, 20
// units give 32 to 1024 texels).
struct Bench
{
    engine::Scene scene{"Bench", 0};
    std::map<int, PaintTarget*> targets;

    PaintTarget& Target(int _Size)
    {
        if (PaintTarget* target = targets[_Size])
            return *target;
        static const std::map<int, float> c_Edges{{32, 1.9f},   {64, 3.0f},   {128, 6.0f},
                                                  {256, 10.0f}, {512, 14.0f}, {1024, 20.0f}};
        const float edge = c_Edges.at(_Size);
        engine::GameObject& object = scene.CreateObject("Plane" + std::to_string(_Size));
        object.GetTransform().SetPosition({100.0f * static_cast<float>(targets.size()), 0.0f, 0.0f});
        object.AddComponent<engine::MeshFilter>()->SetMesh(engine::ProceduralMesh::Plane({edge, edge}));
        auto material = std::make_shared<engine::Material>("Velvik/PaintSurface");
        object.AddComponent<engine::MeshRenderer>()->SetSharedMaterials({material});
        object.AddComponent<engine::BoxCollider>()->SetSize({edge, 0.1f, edge});
        PaintTarget* target = object.AddComponent<PaintTarget>();
        scene.RunStartAndUpdate();
        target->m_ColorableSurface = 1.0f;
        targets[_Size] = target;
        return *target;
    }

    // Ten splats of the bullet's brush (4 units): around one aim point, or anywhere on the plane.
    std::vector<Velvik::Paint> Splats(PaintTarget& _Target, bool _Scattered, int _Seed, int _Count = 10,
                                      float _Scale = 4.0f)
    {
        Velvik::Brush brush;
        brush.splatTexture = engine::Resources::GetTexture("splats");
        brush.splatsX = brush.splatsY = 4;
        brush.splatScale = _Scale;
        engine::Random::InitState(static_cast<uint32_t>(_Seed));
        const glm::vec3 center = _Target.GetTransform().GetPosition();
        const int size = static_cast<int>(_Target.paintTextureSize);
        const float edge = size == 32    ? 1.9f
                           : size == 64  ? 3.0f
                           : size == 128 ? 6.0f
                           : size == 256 ? 10.0f
                           : size == 512 ? 14.0f
                                         : 20.0f;
        const glm::vec3 aim = center + glm::vec3(engine::Random::Range(-0.3f, 0.3f) * edge, 0.0f,
                                                 engine::Random::Range(-0.3f, 0.3f) * edge);
        _Target.m_Splats.clear();
        for (int i = 0; i < _Count; ++i)
        {
            brush.splatChannel = i % 2;
            const glm::vec2 offset =
                _Scattered ? glm::vec2(engine::Random::Range(-0.5f, 0.5f), engine::Random::Range(-0.5f, 0.5f)) * edge
                           : engine::Random::InsideUnitCircle() * 2.0f;
            const glm::vec3 at =
                _Scattered ? center + glm::vec3(offset.x, 0.0f, offset.y) : aim + glm::vec3(offset.x, 0.0f, offset.y);
            PaintTarget::PaintObject(&_Target, at, {0, 1, 0}, brush);
        }
        std::vector<Velvik::Paint> splats = _Target.m_Splats;
        _Target.m_Splats.clear();
        return splats;
    }
};

Bench& GetBench()
{
    static Bench* s_Bench = new Bench();
    return *s_Bench;
}

// state.range(0): texture size; range(1): 1 restricted, 0 whole texture; range(2): 1 scattered.
void BM_SplatBatch(benchmark::State& _State)
{
    Bench& bench = GetBench();
    PaintTarget& target = bench.Target(static_cast<int>(_State.range(0)));
    target.restrictSplatPass = _State.range(1) != 0;
    target.ClearPaint();
    std::vector<std::vector<Velvik::Paint>> batches;
    for (int seed = 1; seed <= 16; ++seed)
        batches.push_back(bench.Splats(target, _State.range(2) != 0, seed));
    size_t next = 0;
    double texels = 0.0;
    // Where the time goes: recording and handing the work over (CPU), then waiting for the
    // rasteriser to finish it.
    double submit = 0.0;
    double finish = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : _State)
    {
        target.m_Splats = batches[next++ % batches.size()];
        const Clock::time_point start = Clock::now();
        target.Update();
        glFlush();
        const Clock::time_point flushed = Clock::now();
        glFinish();
        submit += std::chrono::duration<double, std::milli>(flushed - start).count();
        finish += std::chrono::duration<double, std::milli>(Clock::now() - flushed).count();
        texels += target.GetLastBatchTexels();
    }
    const double iterations = static_cast<double>(_State.iterations());
    _State.counters["texels"] = benchmark::Counter(texels / iterations);
    _State.counters["submit_ms"] = benchmark::Counter(submit / iterations);
    _State.counters["finish_ms"] = benchmark::Counter(finish / iterations);
}

void BatchArguments(benchmark::internal::Benchmark* _B)
{
    for (int size : {32, 64, 128, 256, 512, 1024})
        for (int restricted : {0, 1})
            _B->Args({size, restricted, 0});
    for (int restricted : {0, 1})
        _B->Args({1024, restricted, 1});
    _B->ArgNames({"size", "restricted", "scattered"});
}
BENCHMARK(BM_SplatBatch)->Apply(BatchArguments)->UseRealTime()->Unit(benchmark::kMillisecond);

// One coverage refresh of a target after one batch: the batch is drawn and finished first (not
// timed); then the step that asks for the count, and frame by frame the GPU finishing what was sent
// (a glFinish, which the game never does) and the steps that take the count. The time is the whole
// refresh with its GPU work: the steps plus the waits. main_ms is the steps alone, what the frames
// pay; gpu_ms the waits. range(1), what the batch changed: 0 one splat of the game's bullet
// (2.2 units), 1 ten bullet-brush splats (4 units) around one aim point, 2 ten of them anywhere on
// the target, 3 every texel (a whole-texture batch), 4 one splat of the game's grenade (14 units,
// as large as the bomb's splats are on most targets).
void BM_CoverageRefresh(benchmark::State& _State)
{
    Bench& bench = GetBench();
    const int size = static_cast<int>(_State.range(0));
    const int change = static_cast<int>(_State.range(1));
    PaintTarget& target = bench.Target(size);
    std::vector<std::vector<Velvik::Paint>> batches;
    for (int seed = 1; seed <= 16; ++seed)
        batches.push_back(change == 0   ? bench.Splats(target, false, seed, 1, 2.2f)
                          : change == 4 ? bench.Splats(target, false, seed, 1, 14.0f)
                                        : bench.Splats(target, change == 2, seed));
    Velvik::PaintScoreBoard& board = Velvik::PaintScoreBoard::Get(bench.scene);
    using Clock = std::chrono::steady_clock;
    // Brings the score up to date with whatever earlier benchmarks drew.
    auto refresh = [&](double& _Main, double& _Gpu)
    {
        board.Enqueue(target);
        Clock::time_point start = Clock::now();
        board.Step();
        Clock::time_point end = Clock::now();
        _Main += std::chrono::duration<double, std::milli>(end - start).count();
        for (int frame = 0; frame < 8 && !board.IsSettled(); ++frame)
        {
            start = Clock::now();
            glFinish();
            end = Clock::now();
            _Gpu += std::chrono::duration<double, std::milli>(end - start).count();
            board.Step();
            _Main += std::chrono::duration<double, std::milli>(Clock::now() - end).count();
        }
        return board.IsSettled();
    };
    double mainMs = 0.0;
    double gpu = 0.0;
    refresh(mainMs, gpu);
    mainMs = gpu = 0.0;
    size_t next = 0;
    double texels = 0.0;
    for (auto _ : _State)
    {
        target.m_Splats = batches[next++ % batches.size()];
        target.restrictSplatPass = change != 3;
        target.Update();
        target.restrictSplatPass = true;
        glFinish();
        double stepMain = 0.0;
        double stepGpu = 0.0;
        if (!refresh(stepMain, stepGpu))
            _State.SkipWithError("the count did not come back");
        _State.SetIterationTime((stepMain + stepGpu) / 1000.0);
        mainMs += stepMain;
        gpu += stepGpu;
        texels += static_cast<double>(board.GetLastCountTexels());
    }
    const double iterations = static_cast<double>(_State.iterations());
    _State.counters["main_ms"] = benchmark::Counter(mainMs / iterations);
    _State.counters["gpu_ms"] = benchmark::Counter(gpu / iterations);
    _State.counters["texels"] = benchmark::Counter(texels / iterations);
    benchmark::DoNotOptimize(PaintTarget::s_Scores);
}
void RefreshArguments(benchmark::internal::Benchmark* _B)
{
    for (int size : {64, 256, 1024})
        for (int change = 0; change < 5; ++change)
            _B->Args({size, change});
    _B->ArgNames({"size", "change"});
}
// A fixed count: each iteration also draws (untimed) a batch, which at 1024 may cover the texture.
BENCHMARK(BM_CoverageRefresh)->Apply(RefreshArguments)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// One batch of one bullet splat (3.3 units, as the game's) on a box that moves and turns a little
// before every batch, as the level movers do, drawn and finished: what a hit on a moving target
// costs the frame. range(0): the box's texture size (64: the levels' crate and sled, 2 units).
void BM_MovingTargetBatch(benchmark::State& _State)
{
    Bench& bench = GetBench();
    const int size = static_cast<int>(_State.range(0));
    static std::map<int, PaintTarget*> s_Movers;
    PaintTarget*& target = s_Movers[size];
    if (!target)
    {
        const float edge = size == 64 ? 2.0f : size == 256 ? 9.0f : 16.0f;
        engine::GameObject& object = bench.scene.CreateObject("Mover" + std::to_string(size));
        object.GetTransform().SetPosition({-100.0f, 0.0f, 100.0f * static_cast<float>(size)});
        object.AddComponent<engine::MeshFilter>()->SetMesh(engine::ProceduralMesh::Box({edge, 1.0f, edge}));
        auto material = std::make_shared<engine::Material>("Velvik/PaintSurface");
        object.AddComponent<engine::MeshRenderer>()->SetSharedMaterials({material});
        object.AddComponent<engine::BoxCollider>()->SetSize({edge, 1.0f, edge});
        target = object.AddComponent<PaintTarget>();
        bench.scene.RunStartAndUpdate();
    }
    engine::Transform& transform = target->GetTransform();
    Velvik::Brush brush;
    brush.splatTexture = engine::Resources::GetTexture("splats");
    brush.splatsX = brush.splatsY = 4;
    brush.splatScale = 3.3f;
    glFinish();
    float angle = 0.0f;
    for (auto _ : _State)
    {
        angle += 1.0f;
        transform.SetPosition(transform.GetPosition() + glm::vec3(0.01f, 0.0f, 0.0f));
        transform.SetEulerAngles({0.0f, angle, 0.0f});
        PaintTarget::PaintObject(target, transform.GetPosition() + glm::vec3(0.0f, 0.5f, 0.0f), {0, 1, 0}, brush);
        target->Update();
        glFinish();
    }
}
BENCHMARK(BM_MovingTargetBatch)->Arg(64)->Arg(256)->Arg(1024)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same measure by reading the whole paint texture back and counting on the CPU.
void BM_CoverageByReadBack(benchmark::State& _State)
{
    Bench& bench = GetBench();
    PaintTarget& target = bench.Target(static_cast<int>(_State.range(0)));
    target.m_Splats = bench.Splats(target, true, 3);
    target.Update();
    std::vector<uint8_t> covered;
    for (const glm::vec4& texel : target.worldPosTex->ReadTexels())
        covered.push_back(texel.a > 0.75f);
    for (auto _ : _State)
    {
        const std::vector<glm::u8vec4> paint = target.splatTex->ReadTexels32();
        glm::vec4 counts(0.0f);
        for (size_t i = 0; i < paint.size(); ++i)
        {
            if (!covered[i])
                continue;
            int channel = 0;
            for (int c = 1; c < 4; ++c)
                if (paint[i][c] > paint[i][channel])
                    channel = c;
            if (paint[i][channel] > 127)
                counts[channel] += 1.0f;
        }
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_CoverageByReadBack)->Arg(64)->Arg(256)->Arg(1024)->UseRealTime()->Unit(benchmark::kMillisecond);

// A shipped level painted by 360 random hits of both sides, paused every 24 shots until all is
// drawn and measured; at each pause the published shares are held against an exact count of every
// texel. Counters: the largest and median difference in points over all pauses and both sides,
// and the level's paint textures in MiB. The time is that of the whole run.
void BM_LevelCoverage(benchmark::State& _State)
{
    static const char* const c_Levels[] = {"Level1", "Level2", "Level3", "Level4", "Level5"};
    const char* name = c_Levels[_State.range(0)];
    std::vector<double> errors;
    double mib = 0.0;
    for (auto _ : _State)
    {
        engine::SceneManager::SetBuildList({"BenchLevel"});
        engine::SceneManager::SetLoader([](engine::Scene& _Scene, std::string& _Error) {
            return engine::ObjectBuilder::LoadScene(_Scene, {{"objects", nlohmann::json::array()}}, "(bench)", _Error);
        });
        engine::Time::Reset();
        engine::Time::SetFixedClock(true);
        if (!engine::SceneManager::LoadSceneNow("BenchLevel"))
        {
            _State.SkipWithError("no scene");
            return;
        }
        std::string error;
        game::Level* level = level_paint::InstantiateLevel(name, error);
        if (!level)
        {
            _State.SkipWithError(error.c_str());
            return;
        }
        engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
        engine::Scene& scene = *engine::SceneManager::GetActiveScene();
        scene.CreateObject("ScoreHost").AddComponent<ScoreHost>()->StartRoutine(PaintTarget::ScoreCoroutine());
        size_t bytes = 0;
        for (const PaintTarget* target : scene.FindComponents<PaintTarget>(true))
            bytes += target->GetTextureBytes();
        mib = static_cast<double>(bytes) / (1024.0 * 1024.0);
        engine::Random::InitState(7);
        int shot = 0;
        for (int pause = 0; pause < 15; ++pause)
        {
            level_paint::Shoot(*level, 24, shot);
            // Two frames as in play, then, letting the GPU finish each, until all is measured.
            for (int frame = 0; frame < 300 && (frame < 2 || !level_paint::Settled()); ++frame)
            {
                if (frame >= 2)
                    glFinish();
                engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
            }
            const glm::vec4 exact = level_paint::ExactMeanCoverage();
            for (int side = 0; side < 2; ++side)
                errors.push_back(100.0 * std::abs(PaintTarget::s_Scores[side] - exact[side]));
        }
        engine::SceneManager::Unload();
        engine::RoutineScheduler::Clear();
    }
    const level_paint::Spread spread = level_paint::SpreadOf(errors);
    _State.SetLabel(name);
    _State.counters["err_max_pts"] = benchmark::Counter(spread.largest);
    _State.counters["err_median_pts"] = benchmark::Counter(spread.median);
    _State.counters["paint_MiB"] = benchmark::Counter(mib);
}
BENCHMARK(BM_LevelCoverage)->DenseRange(0, 4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// PaintObject alone: the placement of the splat volume and the queueing, no GPU work.
void BM_PaintObject(benchmark::State& _State)
{
    Bench& bench = GetBench();
    PaintTarget& target = bench.Target(256);
    Velvik::Brush brush;
    brush.splatTexture = engine::Resources::GetTexture("splats");
    brush.splatsX = brush.splatsY = 4;
    brush.splatScale = 4.0f;
    glm::vec3 normal(0.3f, 1.0f, 0.2f);
    for (auto _ : _State)
    {
        PaintTarget::PaintObject(&target, {0.5f, 0.0f, 0.5f}, normal, brush);
        if (target.m_Splats.size() > 1000)
        {
            _State.PauseTiming();
            target.m_Splats.clear();
            _State.ResumeTiming();
        }
    }
    target.m_Splats.clear();
}
BENCHMARK(BM_PaintObject)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int _Argc, char** _Argv)
{
    engine::Log::SetQuiet(true);
    if (!bench::MakeGLContext("BenchPainting"))
        return 1;
    benchmark::Initialize(&_Argc, _Argv);
    if (benchmark::ReportUnrecognizedArguments(_Argc, _Argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
