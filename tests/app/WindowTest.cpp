#include "TempFolder.h"

#include "app/SceneList.h"
#include "app/Window.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/UserData.h"
#include "engine/input/Input.h"
#include "engine/loop/MainLoop.h"
#include "engine/render/GL.h"
#include "engine/render/GLContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// GL names of every kind still alive in the current context, e.g. "texture 12, program 3".
// Names are handed out from 1 up, lowest free first, so the first ones hold every name the
// game can have made.
std::string LiveGLNames()
{
    struct Kind
    {
        const char* name;
        GLboolean (*is)(GLuint);
    };
    const Kind kinds[] = {{"texture", glIsTexture},         {"buffer", glIsBuffer},
                          {"program", glIsProgram},         {"shader", glIsShader},
                          {"framebuffer", glIsFramebuffer}, {"renderbuffer", glIsRenderbuffer},
                          {"vertex array", glIsVertexArray}};
    std::string live;
    for (const Kind& kind : kinds)
    {
        int count = 0;
        for (GLuint name = 1; name <= 20000; ++name)
            count += kind.is(name) ? 1 : 0;
        if (count > 0)
            live += (live.empty() ? "" : ", ") + std::string(kind.name) + " " + std::to_string(count);
    }
    return live;
}

// A cheap fingerprint of the frame in the window's back buffer.
uint64_t FrameHash(int _Width, int _Height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(_Width) * _Height * 4);
    glReadPixels(0, 0, _Width, _Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    uint64_t hash = 1469598103934665603ull;
    for (const uint8_t byte : pixels)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// The shipped game in a window of its own, played for some frames, then shut down as the
// executable shuts it down; returns the hash of the last frame.
uint64_t PlayInAFreshWindow(std::string& _LiveBeforeRelease, std::string& _LiveAfterRelease)
{
    engine_test::TempFolder data("pa-window-test");
    engine::UserData::SetFolder(data.Path());
    engine::Prefs::Reload();
    engine::Random::InitState(7);
    engine::Time::Reset();
    engine::Time::SetFixedClock(true);
    engine::Input::Reset();

    app::Window window;
    app::Window::Settings settings;
    settings.headless = true;
    settings.width = 180;
    settings.height = 320;
    std::string error;
    EXPECT_TRUE(window.Open(settings, error)) << error;
    EXPECT_TRUE(app::SceneList::Install(error)) << error;
    EXPECT_TRUE(engine::SceneManager::LoadSceneNow(engine::SceneManager::GetBuildList().front()))
        << engine::SceneManager::GetError();
    for (int frame = 0; frame < 30; ++frame)
    {
        window.BeginFrame();
        engine::MainLoop::RunFrame(engine::Time::c_FixedDeltaTime);
    }
    const uint64_t hash = FrameHash(window.GetDrawableWidth(), window.GetDrawableHeight());
    engine::MainLoop::Shutdown();
    // What the window's close does first, looked at before the context goes.
    _LiveBeforeRelease = LiveGLNames();
    engine::GLContext::ReleaseCaches();
    _LiveAfterRelease = LiveGLNames();
    return hash;
}
} // namespace

TEST(WindowTest, NoGLNameOutlivesTheContextAndAContextMadeAgainDrawsTheSameFrame)
{
    engine::AssetDatabase::SetRoot(std::filesystem::path(PA_SOURCE_DIR) / "assets");
    engine::LogCapture log;
    std::string before[2], after[2];
    const uint64_t first = PlayInAFreshWindow(before[0], after[0]);
    const uint64_t second = PlayInAFreshWindow(before[1], after[1]);
    for (int round = 0; round < 2; ++round)
    {
        // The scene is gone by then: what is left is the engine's caches.
        EXPECT_NE(before[round], "") << "round " << round << ": nothing cached, the check would see nothing";
        EXPECT_EQ(after[round], "") << "round " << round;
    }
    // Caches filled again in the new context: a name cached from the first would draw nothing
    // or the wrong thing in the second.
    EXPECT_EQ(first, second);
    EXPECT_EQ(log.Count(engine::LogLevel::ERROR), 0);
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::ERROR)
            ADD_FAILURE() << line.text;
}
