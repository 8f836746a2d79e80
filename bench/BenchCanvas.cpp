// What the user interface of each screen costs to draw at a phone's 1080 x 1920: the game's own
// scenes, played to a fixed point (the main menu, the tutorial's first hint over the HUD, the HUD
// in the autoplay bot's play, the failure and success screens), then their canvases drawn over
// and over into a target of the screen's size, each draw finished.
//
// Reported per screen: ms (wall time of one canvas), cpu_ms (the process, llvmpipe's threads
// included), main_cpu_ms (the main thread's own, up to the finish: layout, batching, submission),
// draws (draw calls of the canvas) and kpixels (thousands of screen pixels its
// triangles cover, overlap counted as often as it is drawn). PA_FRAME_ASSETS reads the assets
// from another folder (an older tree's, to compare side by side); PA_CANVAS_DUMP=<folder> writes
// each screen's canvas over a flat grey as <screen>.png, to compare how they look.
#include "app/AutoplayBot.h"
#include "app/Window.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/MainLoop.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/services/Services.h"
#include "engine/ui/UIRenderer.h"
#include "game/core/FSMManager.h"
#include "support/BenchGameSetUp.h"

#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
constexpr int c_Width = 1080;
constexpr int c_Height = 1920;
constexpr uint32_t c_Seed = 3;

double CpuSeconds(clockid_t _Clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(_Clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::filesystem::path DataFolder()
{
    return std::filesystem::temp_directory_path() / ("paint-arena-bench-canvas-" + std::to_string(getpid()));
}

// The game, played on from one screen to the next: the benchmarks run in the order they are
// registered, each moving it on to its own screen.
struct Game
{
    app::Window window;
    std::optional<app::AutoplayBot> bot;
    std::string error;
    bool open = false;

    Game()
    {
        app::Window::Settings settings;
        settings.headless = true;
        settings.width = c_Width;
        settings.height = c_Height;
        open = bench::SetUpGame(DataFolder(), c_Seed, error) && window.Open(settings, error) &&
               engine::SceneManager::LoadSceneNow(engine::SceneManager::GetBuildList().front());
        if (!open && error.empty())
            error = engine::SceneManager::GetError();
    }

    void RunFrames(int _Count)
    {
        for (int frame = 0; frame < _Count; ++frame)
        {
            window.BeginFrame();
            engine::MainLoop::RunFrame(0.0f);
            window.Present();
            if (bot)
                bot->AfterFrame();
        }
        glFinish();
    }

    static void Announce(game::GamePhase _Phase)
    {
        if (game::FSMManager* fsm = game::FSMManager::Instance())
            fsm->ChangePhase(_Phase);
    }
};

std::unique_ptr<Game>& TheGamePointer()
{
    static std::unique_ptr<Game> s_Game;
    return s_Game;
}

Game& TheGame()
{
    if (!TheGamePointer())
        TheGamePointer() = std::make_unique<Game>();
    return *TheGamePointer();
}

// Plays on to the screen _Stage (0 the menu, 1 the tutorial, 2 the HUD, 3 failure, 4 success) unless it is there
// already; the benchmark library calls each benchmark more than once.
void Reach(int _Stage)
{
    static int s_Reached = -1;
    Game& game = TheGame();
    for (; s_Reached < _Stage && game.open; ++s_Reached)
        switch (s_Reached + 1)
        {
        case 0:
            game.RunFrames(40);
            break;
        case 1:
            Game::Announce(game::GamePhase::GAME);
            game.RunFrames(160);
            break;
        case 2:
            game.bot.emplace(1, c_Seed);
            game.RunFrames(440);
            break;
        case 3:
            game.bot.reset();
            Game::Announce(game::GamePhase::FAILURE);
            game.RunFrames(120);
            break;
        default:
            // The scene again, as the continue button loads it: an end screen stays up until then.
            engine::SceneManager::LoadSceneNow("Game");
            game.RunFrames(40);
            Game::Announce(game::GamePhase::GAME);
            game.RunFrames(60);
            Game::Announce(game::GamePhase::SUCCESS);
            game.RunFrames(120);
            break;
        }
}

void Dump(const std::string& _Screen)
{
    const char* folder = std::getenv("PA_CANVAS_DUMP");
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!folder || !scene)
        return;
    engine::RenderTexture target(c_Width, c_Height);
    engine::Graphics::SetRenderTarget(&target);
    engine::Graphics::ClearRenderTarget(true, true, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    engine::Graphics::SetRenderTarget(nullptr);
    engine::UIRenderer::Render(*scene, &target);
    const std::vector<glm::u8vec4> pixels = target.ReadTexels32();
    const std::string path = std::string(folder) + "/" + _Screen + ".png";
    stbi_flip_vertically_on_write(1);
    stbi_write_png(path.c_str(), c_Width, c_Height, 4, pixels.data(), c_Width * 4);
}

void DrawCanvas(benchmark::State& _State, const std::string& _Screen)
{
    Game& game = TheGame();
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!game.open || !scene)
    {
        _State.SkipWithError(game.error.c_str());
        return;
    }
    Dump(_Screen);
    engine::RenderTexture target(c_Width, c_Height);
    engine::UIRenderer::Render(*scene, &target);
    glFinish();
    const double cpuStart = CpuSeconds();
    double mainCpu = 0.0;
    for (auto _ : _State)
    {
        const double mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        engine::UIRenderer::Render(*scene, &target);
        mainCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart;
        glFinish();
    }
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(_State.iterations(), 1));
    _State.counters["cpu_ms"] = (CpuSeconds() - cpuStart) * 1e3 / iterations;
    _State.counters["main_cpu_ms"] = mainCpu * 1e3 / iterations;
    _State.counters["draws"] = engine::UIRenderer::GetLastStats().draws;
    _State.counters["kpixels"] = engine::UIRenderer::GetLastStats().pixels * 1e-3;
}

void BM_Menu(benchmark::State& _State)
{
    Reach(0);
    DrawCanvas(_State, "menu");
}

void BM_Tutorial(benchmark::State& _State)
{
    Reach(1);
    DrawCanvas(_State, "tutorial");
}

void BM_Hud(benchmark::State& _State)
{
    Reach(2);
    DrawCanvas(_State, "hud");
}

void BM_Failure(benchmark::State& _State)
{
    Reach(3);
    DrawCanvas(_State, "failure");
}

void BM_Success(benchmark::State& _State)
{
    Reach(4);
    DrawCanvas(_State, "success");
}

BENCHMARK(BM_Menu)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tutorial)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hud)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Failure)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Success)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int _Argc, char** _Argv)
{
    engine::Log::SetQuiet(true);
    benchmark::Initialize(&_Argc, _Argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::MainLoop::Shutdown();
    TheGamePointer().reset();
    engine::Services::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(DataFolder(), ignored);
    return 0;
}
