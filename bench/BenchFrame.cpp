// What a frame of real play costs at a phone's 1080 x 1920: the game's own launch scene, the
// autoplay bot at a fixed seed and the fixed clock, so every run plays the same stretch. Each
// frame is forced to finish (glFinish after the present): llvmpipe defers drawing until
// something waits on it, so an unfinished frame would hand its cost to a later one.
//
// Reported per run: the median and p99 of the wall time of a frame, the CPU time of the
// process per frame (llvmpipe's rasteriser threads included), and main_cpu_ms, that of the main
// thread alone: the game, and llvmpipe's vertex work and binning of every draw it submits, which
// the rasteriser waits for. The thread count is llvmpipe's, read from LP_NUM_THREADS when the
// context is made: scripts/bench-frame.sh runs this at the default and at four threads.
//
// PA_FRAME_SKIP_SKY, PA_FRAME_SKIP_MESHES, PA_FRAME_SKIP_SHADOWS, PA_FRAME_SKIP_CANVAS (any
// value) leave that part of every frame out, to see what it costs. PA_FRAME_SKY_PER_PIXEL has
// the sky worked out per pixel everywhere, behind the geometry (its form where the sun is in
// view), to compare with the gradient from the grid's points; sky_per_pixel is the share of
// skies that were so in the run. PA_FRAME_PROFILE (any value)
// reports the median time per frame of each part of the render step, each finished on its own
// (see FrameProfiler), and as <part>_main_ms the main thread's CPU time in it: the waits slow
// the frame as a whole, so its frame times are not the run's. PA_FRAME_ASSETS reads the assets
// from another folder (a copy of an older tree, to compare side by side).
#include "app/AutoplayBot.h"
#include "app/Window.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/MainLoop.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/FrameProfiler.h"
#include "engine/render/GL.h"
#include "engine/render/RenderPipeline.h"
#include "engine/services/Services.h"
#include "support/BenchGameSetUp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int c_Width = 1080;
constexpr int c_Height = 1920;
constexpr uint32_t c_Seed = 3;
// The menu, the first shader compiles and the first shots are left out of the figures.
constexpr int c_WarmUpFrames = 120;
constexpr int c_MeasuredFrames = 900;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> _Values, double _Share)
{
    std::sort(_Values.begin(), _Values.end());
    const size_t at = std::min(_Values.size() - 1, static_cast<size_t>(_Share * static_cast<double>(_Values.size())));
    return _Values[at];
}

std::filesystem::path DataFolder()
{
    return std::filesystem::temp_directory_path() / ("paint-arena-bench-frame-" + std::to_string(getpid()));
}

void LeaveOutParts()
{
    if (std::getenv("PA_FRAME_SKIP_CANVAS"))
        engine::RenderPipeline::RemovePass("Canvas");
    engine::ForwardRenderer::SetSkipped(std::getenv("PA_FRAME_SKIP_SKY") != nullptr,
                                        std::getenv("PA_FRAME_SKIP_MESHES") != nullptr,
                                        std::getenv("PA_FRAME_SKIP_SHADOWS") != nullptr);
    engine::ForwardRenderer::SetSkyPerPixel(std::getenv("PA_FRAME_SKY_PER_PIXEL") != nullptr);
    engine::FrameProfiler::SetEnabled(std::getenv("PA_FRAME_PROFILE") != nullptr);
}

void BM_PlayFrame(benchmark::State& _State)
{
    std::string error;
    app::Window window;
    app::Window::Settings settings;
    settings.headless = true;
    settings.width = c_Width;
    settings.height = c_Height;
    if (!bench::SetUpGame(DataFolder(), c_Seed, error) || !window.Open(settings, error) ||
        !engine::SceneManager::LoadSceneNow(engine::SceneManager::GetBuildList().front()))
    {
        _State.SkipWithError(error.empty() ? engine::SceneManager::GetError().c_str() : error.c_str());
        return;
    }
    LeaveOutParts();
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> mainCpu;
    std::map<std::string, std::vector<double>> parts;
    // Skies drawn, and those worked out per pixel, before the measured frames.
    int64_t skies = 0;
    int64_t perPixelSkies = 0;
    for (auto _ : _State)
    {
        app::AutoplayBot bot(1, c_Seed);
        wall.clear();
        cpu.clear();
        mainCpu.clear();
        for (int frame = 0; frame < c_WarmUpFrames + c_MeasuredFrames && !bot.IsDone(); ++frame)
        {
            if (frame == c_WarmUpFrames)
            {
                skies = engine::ForwardRenderer::GetSkyDraws();
                perPixelSkies = engine::ForwardRenderer::GetSkyPerPixelDraws();
            }
            const Clock::time_point start = Clock::now();
            const double cpuStart = CpuSeconds();
            const double mainCpuStart = engine::FrameProfiler::ThreadCpuMilliseconds();
            engine::FrameProfiler::Reset();
            window.BeginFrame();
            engine::MainLoop::RunFrame(0.0f);
            window.Present();
            glFinish();
            if (frame >= c_WarmUpFrames)
            {
                for (const auto& [name, milliseconds] : engine::FrameProfiler::GetTotals())
                    parts[name].push_back(milliseconds);
                for (const auto& [name, milliseconds] : engine::FrameProfiler::GetMainThreadTotals())
                    parts[name + "_main"].push_back(milliseconds);
                wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                cpu.push_back((CpuSeconds() - cpuStart) * 1000.0);
                mainCpu.push_back(engine::FrameProfiler::ThreadCpuMilliseconds() - mainCpuStart);
            }
            // Outside the frame, as in the game.
            bot.AfterFrame();
        }
    }
    if (wall.empty())
    {
        _State.SkipWithError("the run ended before the measured frames");
        return;
    }
    auto mean = [](const std::vector<double>& _Values)
    {
        double total = 0.0;
        for (double v : _Values)
            total += v;
        return total / static_cast<double>(_Values.size());
    };
    _State.counters["median_ms"] = Percentile(wall, 0.5);
    _State.counters["p99_ms"] = Percentile(wall, 0.99);
    _State.counters["cpu_ms"] = mean(cpu);
    _State.counters["main_cpu_ms"] = mean(mainCpu);
    _State.counters["frames"] = static_cast<double>(wall.size());
    skies = engine::ForwardRenderer::GetSkyDraws() - skies;
    _State.counters["sky_per_pixel"] =
        skies > 0 ? static_cast<double>(engine::ForwardRenderer::GetSkyPerPixelDraws() - perPixelSkies) /
                        static_cast<double>(skies)
                  : 0.0;
    for (auto& [name, milliseconds] : parts)
    {
        // Parts missing from a frame cost nothing in it.
        milliseconds.resize(wall.size(), 0.0);
        _State.counters[name + "_ms"] = Percentile(milliseconds, 0.5);
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    _State.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "default"));
    engine::MainLoop::Shutdown();
}
// One iteration is the whole stretch of play; a second would start mid-level.
BENCHMARK(BM_PlayFrame)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

int main(int _Argc, char** _Argv)
{
    engine::Log::SetQuiet(true);
    benchmark::Initialize(&_Argc, _Argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The analytics file goes with its folder: every run has a folder of its own.
    engine::Services::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(DataFolder(), ignored);
    return 0;
}
