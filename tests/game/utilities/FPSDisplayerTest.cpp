/*
 * Checks the frame-time readout in two steps: first the smoothed number and its text, then the
 * label drawn on screen. The second test renders the UI into an off-screen target and examines
 * both the recorded label and the pixels, so it needs a GL context and a screen size equal to that
 * target.
 */
#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/core/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UIRenderer.h"
#include "game/utilities/FPSDisplayer.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace
{
json DisplayerScene()
{
    return {{"objects",
             {{{"name", "Stats"}, {"components", {{{"type", "FPSDisplayer"}, {"color", "#FFFF00"}}}}}}}};
}
} // namespace

TEST(FPSDisplayerTest, FrameTimeRisesFromZeroTowardsTheRealOne)
{
    engine_test::TestScene scene(DisplayerScene());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    const auto& displayer = *scene.Get().Find("Stats")->GetComponent<Quorvex::FPSDisplayer>();
    // Frame 0 lasts no time.
    scene.RunFrames(1);
    EXPECT_FLOAT_EQ(displayer.GetDeltaTime(), 0.0f);
    float previous = 0.0f;
    for (int frame = 1; frame <= 5; ++frame)
    {
        scene.RunFrames(1);
        EXPECT_GT(displayer.GetDeltaTime(), previous);
        previous = displayer.GetDeltaTime();
    }
    // Each frame closes a tenth of the gap to 1/60 s, so after five frames 1 - 0.9^5, about 0.41
    // of it, is reached: roughly 0.0068 s.
    EXPECT_NEAR(previous, (1.0f / 60.0f) * (1.0f - 0.9f * 0.9f * 0.9f * 0.9f * 0.9f), 1e-6f);
    scene.RunFrames(200);
    EXPECT_EQ(displayer.FormatText(), "16.7 ms (60 fps)");
}

TEST(FPSDisplayerTest, LabelSitsInTheLowerRightCornerAtAFiftiethOfTheHeight)
{
    engine_test::GLTestContext::Ensure();
    engine::Screen::SetSize(540, 960);
    engine_test::TestScene scene(DisplayerScene());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(100);

    engine::RenderTexture target(540, 960);
    engine::Graphics::SetRenderTarget(&target);
    engine::Graphics::ClearRenderTarget(true, true, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    engine::Graphics::SetRenderTarget(nullptr);
    engine::UIRenderer::Render(scene.Get(), &target);
    // The size is global; it is set to 1080 x 1920 before the assertions, since a failing
    // ASSERT_EQ would leave the test at once.
    engine::Screen::SetSize(1080, 1920);

    ASSERT_EQ(engine::Overlay::GetLastLabels().size(), 1u);
    const engine::Overlay::Label& label = engine::Overlay::GetLastLabels()[0];
    // A fiftieth of 960 is 19.2. The box starts 2% of the width left of the screen (-10.8) and two
    // such heights above the bottom (960 - 38.4 = 921.6), so its right edge is at 529.2.
    EXPECT_NEAR(label.rect.x, -10.8f, 1e-3f);
    EXPECT_NEAR(label.rect.y, 921.6f, 1e-3f);
    EXPECT_NEAR(label.rect.z, 540.0f, 1e-3f);
    EXPECT_NEAR(label.rect.w, 19.2f, 1e-3f);
    EXPECT_EQ(label.style.fontSize, 19);
    EXPECT_EQ(label.style.alignment, engine::TextAnchor::LOWER_RIGHT);
    EXPECT_EQ(label.text, "16.7 ms (60 fps)");

    // Yellow pixels only in the bottom strip, ending at the right edge of the label's box.
    const std::vector<glm::u8vec4> pixels = target.ReadTexels32();
    int lit = 0, maxX = -1;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
        {
            const glm::u8vec4 pixel = pixels[static_cast<size_t>(y) * 540 + x];
            if (pixel.r < 128 || pixel.g < 128)
                continue;
            ++lit;
            maxX = std::max(maxX, x);
            // Rows count from the bottom here, and the top of the box is 38.4 above it.
            EXPECT_LT(y, 40);
            EXPECT_EQ(pixel.b, 0);
        }
    EXPECT_GT(lit, 100);
    EXPECT_GT(maxX, 500);
    EXPECT_LE(maxX, 530);
}
