#include "GLTestContext.h"

#include "engine/core/Time.h"
#include "engine/render/AsyncReadback.h"
#include "engine/render/GL.h"
#include "engine/render/GpuFence.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;

namespace
{
// Each texel holds its own coordinates: (x, y, x + y, 255).
glm::u8vec4 Coded(int _X, int _Y)
{
    return glm::u8vec4(_X, _Y, (_X + _Y) & 255, 255);
}

class AsyncReadbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine_test::GLTestContext::Ensure();
        m_Bytes = std::make_unique<RenderTexture>(c_Size, c_Size, RenderTextureFormat::RGBA8);
        m_Floats = std::make_unique<RenderTexture>(c_Size, c_Size, RenderTextureFormat::RGBA32F);
        Texture2D source(c_Size, c_Size, false);
        for (int y = 0; y < c_Size; ++y)
            for (int x = 0; x < c_Size; ++x)
                source.SetPixel32(x, y, Coded(x, y));
        source.Apply(false);
        Graphics::Blit(&source, m_Bytes.get());
        Graphics::Blit(&source, m_Floats.get());
    }

    static constexpr int c_Size = 64;
    std::unique_ptr<RenderTexture> m_Bytes;
    std::unique_ptr<RenderTexture> m_Floats;
};

// Rectangles come back packed one after another in the order asked, each from its bottom row up,
// whether the copy waits for the drawing or goes at once; 8-bit texels as bytes or as steps of
// 1/255, float ones exactly.
TEST_F(AsyncReadbackTest, RectanglesComeBackPackedInOrder)
{
    const std::vector<AsyncReadback::Rect> rects = {{5, 7, 3, 4}, {0, 0, c_Size, 1}, {60, 61, 4, 3}, {9, 9, 0, 5}};
    std::vector<glm::u8vec4> expected;
    for (const AsyncReadback::Rect& rect : rects)
        for (int y = rect.y; y < rect.y + rect.height && rect.width > 0; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                expected.push_back(Coded(x, y));

    for (bool drawingDone : {false, true})
    {
        SCOPED_TRACE(drawingDone ? "copied at once" : "copied after the fence");
        if (drawingDone)
            glFinish();
        AsyncReadback bytes;
        AsyncReadback floats;
        bytes.Start(*m_Bytes, rects, drawingDone);
        floats.Start(*m_Floats, rects, drawingDone);
        std::vector<uint8_t> taken;
        std::vector<glm::vec4> texels;
        bool gotBytes = false;
        bool gotFloats = false;
        for (int frame = 0; frame < 100 && !(gotBytes && gotFloats); ++frame)
        {
            gotBytes = gotBytes || bytes.TryTakeBytes(taken);
            gotFloats = gotFloats || floats.TryTake(texels);
            glFinish();
        }
        ASSERT_TRUE(gotBytes && gotFloats);
        EXPECT_FALSE(bytes.IsPending());
        ASSERT_EQ(taken.size(), expected.size() * 4u);
        ASSERT_EQ(texels.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const glm::u8vec4 byte(taken[4 * i], taken[4 * i + 1], taken[4 * i + 2], taken[4 * i + 3]);
            ASSERT_EQ(byte, expected[i]) << "texel " << i;
            ASSERT_EQ(glm::u8vec4(glm::round(texels[i] * 255.0f)), expected[i]) << "texel " << i;
        }
    }
}

// Nothing to read: taken once the GPU is past the point, as nothing.
TEST_F(AsyncReadbackTest, AnEmptyReadIsTakenEmpty)
{
    AsyncReadback readback;
    readback.Start(*m_Bytes, {}, false);
    std::vector<uint8_t> taken(3, 1);
    bool got = false;
    for (int frame = 0; frame < 100 && !got; ++frame)
    {
        got = readback.TryTakeBytes(taken);
        glFinish();
    }
    EXPECT_TRUE(got);
    EXPECT_TRUE(taken.empty());
    EXPECT_FALSE(readback.IsPending());
}
} // namespace

namespace
{
// The frame, counted from the read's start, on which the texels are taken (or -1 within four).
int FrameTaken(AsyncReadback& _Readback, bool _FinishFirst)
{
    std::vector<uint8_t> taken;
    for (int frame = 0; frame < 4; ++frame)
    {
        if (_FinishFirst)
            glFinish();
        if (_Readback.TryTakeBytes(taken))
            return frame;
        Time::BeginFrame(Time::c_FixedDeltaTime);
    }
    return -1;
}
} // namespace

// Locked frames take the texels on a frame the frame count alone decides: not sooner when the
// GPU is done at once, not later when it lags (the take waits for it then).
TEST_F(AsyncReadbackTest, LockedFramesTakeTheTexelsOnAFrameSetByTheFrameCount)
{
    struct Case
    {
        bool locked;
        bool drawingDone;
        bool finishFirst;
        int frame;
    };
    const Case cases[] = {
        {false, true, true, 0}, {false, false, true, 0}, // unlocked: as soon as the GPU is there
        {true, true, true, 1},  {true, false, true, 2},  // locked: a frame per fence
        {true, true, false, 1}, {true, false, false, 2}, // ... however far behind the GPU is
    };
    RenderTexture large(1024, 1024, RenderTextureFormat::RGBA8);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << " drawing done " << c.drawingDone << " finish "
                                        << c.finishFirst);
        GpuFence::SetFramesLocked(c.locked);
        if (c.drawingDone)
            glFinish();
        // Work the GPU is still on when nothing waits for it.
        for (int i = 0; i < 20; ++i)
            Graphics::Blit(m_Bytes.get(), &large);
        AsyncReadback readback;
        readback.Start(*m_Bytes, {{0, 0, 8, 8}}, c.drawingDone);
        EXPECT_EQ(FrameTaken(readback, c.finishFirst), c.frame);
    }
    GpuFence::SetFramesLocked(false);
}
