#include "app/GameRunner.h"

#include "app/AudioSession.h"
#include "app/AutoplayBot.h"
#include "app/RunReport.h"
#include "app/SceneList.h"
#include "app/Screenshot.h"
#include "app/Window.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/UserData.h"
#include "engine/input/Input.h"
#include "engine/loop/AppPause.h"
#include "engine/loop/MainLoop.h"
#include "engine/render/DebugLines.h"
#include "engine/render/GpuFence.h"
#include "engine/services/FileAnalyticsClient.h"
#include "engine/services/LocalSocialClient.h"
#include "engine/services/Services.h"
#include "game/core/FSMManager.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace app
{
namespace
{
using Clock = std::chrono::steady_clock;

// A portrait phone screen offscreen; half of it in a window, so it fits on a desktop.
constexpr int c_HeadlessWidth = 1080;
constexpr int c_HeadlessHeight = 1920;
constexpr int c_WindowWidth = 540;
constexpr int c_WindowHeight = 960;

double Milliseconds(Clock::duration _Duration)
{
    return std::chrono::duration<double, std::milli>(_Duration).count();
}
} // namespace

int GameRunner::Fail(const std::string& _Error)
{
    engine::Log::Error(_Error);
    return c_ExitError;
}

bool GameRunner::SetUpEngine(std::string& _Error)
{
    std::error_code ec;
    if (!m_Options.dataDir.empty())
    {
        const std::filesystem::path folder = std::filesystem::absolute(m_Options.dataDir, ec);
        std::filesystem::create_directories(folder, ec);
        if (ec || !std::filesystem::is_directory(folder))
        {
            _Error = "cannot use the data folder " + folder.string() + (ec ? ": " + ec.message() : "");
            return false;
        }
        engine::UserData::SetFolder(folder);
        engine::Prefs::Reload();
    }
    if (!m_Options.assetsDir.empty())
    {
        const std::filesystem::path root = std::filesystem::absolute(m_Options.assetsDir, ec);
        if (!std::filesystem::is_directory(root, ec))
        {
            _Error = "the assets folder " + root.string() + " does not exist";
            return false;
        }
        engine::AssetDatabase::SetRoot(root);
    }
    // Without a seed every run plays differently, as players expect.
    engine::Random::InitState(m_Options.seed ? *m_Options.seed : std::random_device{}());
    engine::Time::SetFixedClock(m_Options.fixedDt);
    // A run of the fixed clock replays alike whatever the GPU's pace (the coverage the bots and
    // the enemy aim by comes back on frames set by the frame count).
    engine::GpuFence::SetFramesLocked(m_Options.fixedDt);
    engine::DebugLines::SetEnabled(m_Options.debugPaths);
    engine::Services::SetSocial(std::make_unique<engine::LocalSocialClient>());
    engine::Services::SetAnalytics(std::make_unique<engine::FileAnalyticsClient>());
    return SceneList::Install(_Error);
}

int GameRunner::Run()
{
    // Before anything slow, so that a run asked to end at any moment still ends with its report.
    engine::Input::CatchTerminationSignals();
    std::string error;
    if (!SetUpEngine(error))
        return Fail(error);

    Window window;
    Window::Settings settings;
    settings.headless = m_Options.headless;
    settings.width = m_Options.width.value_or(m_Options.headless ? c_HeadlessWidth : c_WindowWidth);
    settings.height = m_Options.height.value_or(m_Options.headless ? c_HeadlessHeight : c_WindowHeight);
    if (!window.Open(settings, error))
        return Fail(error);
    // Closed before the window, which ends SDL.
    AudioSession audio(m_Options);
    // A window that loses focus pauses the game; a headless run has no one to come back to it.
    engine::AppPause::SetAutomatic(!m_Options.headless);

    RunReport report;
    // --scene starts elsewhere; a scene outside the build list joins it at the end.
    std::string launchScene = engine::SceneManager::GetBuildList().front();
    if (!m_Options.scene.empty())
    {
        launchScene = m_Options.scene;
        if (engine::SceneManager::GetBuildIndex(launchScene) < 0)
        {
            std::vector<std::string> scenes = engine::SceneManager::GetBuildList();
            scenes.push_back(launchScene);
            engine::SceneManager::SetBuildList(std::move(scenes));
        }
    }
    if (!engine::SceneManager::LoadSceneNow(launchScene))
    {
        engine::MainLoop::Shutdown();
        return Fail(engine::SceneManager::GetError());
    }

    std::optional<AutoplayBot> bot;
    if (m_Options.autoplay)
        bot.emplace(m_Options.levels.value_or(1), m_Options.seed.value_or(0),
                    m_Options.botSkill.value_or(AutoplayBot::c_MaxSkill));

    Clock::time_point previousStart = Clock::now();
    for (int64_t frame = 0; !m_Options.frames || frame < *m_Options.frames; ++frame)
    {
        const Clock::time_point start = Clock::now();
        const float realSeconds = std::chrono::duration<float>(start - previousStart).count();
        previousStart = start;

        for (const auto& [at, phase] : m_Options.phaseAt)
            if (at == frame)
                if (game::FSMManager* fsm = game::FSMManager::Instance())
                    fsm->ChangePhase(static_cast<game::GamePhase>(phase));

        window.BeginFrame();
        engine::MainLoop::RunFrame(realSeconds);
        report.AddFrame(Milliseconds(Clock::now() - start));

        // A scene that failed to load leaves an empty scene behind; the game cannot go on.
        if (engine::SceneManager::HasFailed())
        {
            engine::MainLoop::Shutdown();
            return Fail(engine::SceneManager::GetError());
        }
        // The bot plays outside the measured frame, as a person's thinking would.
        if (bot)
            bot->AfterFrame();
        const bool last = (m_Options.frames && frame + 1 == *m_Options.frames) || engine::Input::IsQuitRequested() ||
                          (bot && bot->IsDone());
        // A window the window system took away has nothing to read back.
        if (last && !m_Options.screenshot.empty() && engine::Screen::IsLost())
            engine::Log::Warning("no screenshot: the window is gone");
        else if (last && !m_Options.screenshot.empty() &&
                 !Screenshot::Write(m_Options.screenshot, window.GetDrawableWidth(), window.GetDrawableHeight(), error))
        {
            engine::MainLoop::Shutdown();
            return Fail(error);
        }
        window.Present();
        if (last)
            break;

        // The real clock waits out the rest of the frame; the fixed clock runs flat out.
        const int rate = engine::Time::GetTargetFrameRate();
        if (!m_Options.fixedDt && rate > 0)
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate)));
    }

    engine::MainLoop::Shutdown();
    if (!audio.Finish(error))
        return Fail(error);
    if (!m_Options.report.empty() && !report.Write(m_Options.report, error))
        return Fail(error);
    return 0;
}
} // namespace app
