/*
 * Checks how paint targets size their textures, queue splats and draw them in batches, by reading
 * texels back from the GPU. A test makes a target, runs one frame to set it up, queues splats and
 * runs another frame, which draws a batch. Successive batches write alternately to splatTexAlt and
 * splatTex, each starting from the other's content, and evenFrame is true while splatTexAlt is the
 * newer. A test must therefore count its batches to know which texture to read. The last test
 * compares two ways of drawing the same batches texel by texel.
 */
#include "PaintTestKit.h"

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralMesh.h"

#include <glm/gtc/quaternion.hpp>

using namespace paint_test;
using nlohmann::json;
using Velvik::PaintTarget;
using Velvik::TextureSize;

namespace
{
class PaintSurfacesTest : public PaintFixture
{
protected:
    // A 10 x 10 square whose second texture coordinates cover the whole texture.
    PaintTarget& MakeSquare(const std::string& _Name = "Square")
    {
        // The spec sets no box size, and the texture comes out at 128 x 128, so one texel spans
        // about 0.08 units of the square.
        TargetSpec spec;
        spec.mesh = Square(10.0f);
        return MakeTarget(Scene(), _Name, spec);
    }

    // The texel of a point of the square made by MakeSquare (at the origin).
    static size_t TexelAt(const PaintTarget& _Target, float _X, float _Z)
    {
        const int n = static_cast<int>(_Target.paintTextureSize);
        // Coordinates are the square's own, not the world's, and must stay below 5, because 5
        // itself maps to n, one past the row. At n = 128 the centre gives x = y = 64, index 64 *
        // 128 + 64 = 8256.
        const int x = static_cast<int>((_X + 5.0f) / 10.0f * static_cast<float>(n));
        const int y = static_cast<int>((_Z + 5.0f) / 10.0f * static_cast<float>(n));
        return static_cast<size_t>(y * n + x);
    }
};

TEST_F(PaintSurfacesTest, TextureSizeFollowsTheColliderBox)
{
    struct Case
    {
        glm::vec3 box;
        TextureSize expected;
    };
    // The cases pin both sides of the thresholds and show that the longest side decides. The 3 x 3
    // x 3 box has a diagonal of about 5.2 yet takes 64, while 4 x 1 x 1, with a diagonal of about
    // 4.2, takes 128. The last case has its long side on y.
    const Case cases[] = {
        {{1.9f, 1.9f, 1.9f}, TextureSize::Texture32x32}, {{3, 3, 3}, TextureSize::Texture64x64},
        {{4, 1, 1}, TextureSize::Texture128x128},        {{2, 1.9f, 1.9f}, TextureSize::Texture64x64},
        {{8, 1, 1}, TextureSize::Texture128x128},        {{9, 1, 1}, TextureSize::Texture256x256},
        {{12, 1, 1}, TextureSize::Texture256x256},       {{13, 1, 1}, TextureSize::Texture512x512},
        {{15, 1, 1}, TextureSize::Texture512x512},       {{16, 1, 1}, TextureSize::Texture1024x1024},
        {{1, 40, 1}, TextureSize::Texture1024x1024},
    };
    for (const Case& c : cases)
    {
        TargetSpec spec;
        spec.boxSize = c.box;
        const PaintTarget& target = MakeTarget(Scene(), "Box", spec);
        EXPECT_EQ(static_cast<int>(target.paintTextureSize), static_cast<int>(c.expected))
            << c.box.x << " x " << c.box.y << " x " << c.box.z;
    }

    // Without a collider the size is 128, whatever the file says.
    json object = {{"name", "NoCollider"},
                   {"components", json::array({{{"type", "PaintTarget"}, {"paintTextureSize", "Texture2048x2048"}}})}};
    ASSERT_TRUE(m_Scene->Reload({{"objects", json::array({object})}})) << m_Scene->Error();
    EXPECT_EQ(Scene().Find("NoCollider")->GetComponent<PaintTarget>()->paintTextureSize, TextureSize::Texture128x128);
}

TEST_F(PaintSurfacesTest, OnlyObjectsWhoseShadersAllPaintAreValidAndAllRegister)
{
    // One painting shader out of two is not enough: the other material would not show paint, so
    // the whole object must be refused.
    TargetSpec mixed;
    mixed.mesh = Square(2.0f);
    mixed.shaders = {"Velvik/PaintSurface", "Hidden/Blit"};
    TargetSpec bare;
    bare.renderer = false;
    TargetSpec good;
    good.mesh = Square(2.0f);
    good.shaders = {"Velvik/PaintSurface", "Velvik/PaintSurface"};
    PaintTarget& mixedTarget = MakeTarget(Scene(), "Mixed", mixed);
    PaintTarget& bareTarget = MakeTarget(Scene(), "Bare", bare);
    PaintTarget& goodTarget = MakeTarget(Scene(), "Good", good);
    RunFrames(1);

    EXPECT_FALSE(mixedTarget.validTarget);
    EXPECT_FALSE(bareTarget.validTarget);
    EXPECT_TRUE(goodTarget.validTarget);
    EXPECT_FALSE(goodTarget.bHasMeshCollider);
    // All three are in the score table, the two invalid ones included, so an entry there does not
    // mean that a target can be painted.
    EXPECT_EQ(TargetScores().size(), 3u);
    for (const auto& [id, score] : TargetScores())
        EXPECT_EQ(score, glm::vec4(0.0f));
    // The shared camera exists once, disabled.
    ASSERT_NE(Scene().Find("PaintCamera"), nullptr);
    EXPECT_FALSE(goodTarget.renderCamera->IsEnabled());
    // Even an invalid target holds the shared camera.
    EXPECT_EQ(goodTarget.renderCamera.Get(), mixedTarget.renderCamera.Get());

    // Invalid targets are never given splats.
    Velvik::Brush brush;
    // PaintObject is what turns invalid targets away here: neither call may add a splat or put the
    // target in the queue of targets waiting to be drawn.
    PaintTarget::PaintObject(&mixedTarget, glm::vec3(0.0f), glm::vec3(0, 1, 0), brush);
    PaintTarget::PaintObject(&bareTarget, glm::vec3(0.0f), glm::vec3(0, 1, 0), brush);
    EXPECT_TRUE(mixedTarget.m_Splats.empty());
    EXPECT_EQ(QueuedTargets(), 0u);
}

TEST_F(PaintSurfacesTest, BatchesHoldTenSplatsOfOneAtlasInQueueOrder)
{
    PaintTarget& target = MakeSquare();
    RunFrames(1);
    // Eleven splats on a row: ten this frame, the last one next frame.
    for (int i = 0; i < 11; ++i)
        target.PaintSplat(MakePaint({-4.5f + 0.85f * static_cast<float>(i), 0, 0}, 0.5f, 0, m_Atlas));
    RunFrames(1);
    // The limit of ten leaves the eleventh splat, at x = 4, waiting. Splats are 0.85 apart and 0.5
    // wide, so none overlaps its neighbour and each texel read below answers for one splat.
    EXPECT_EQ(target.m_Splats.size(), 1u);
    EXPECT_TRUE(target.evenFrame);
    std::vector<glm::u8vec4> alt = Texels(*target.splatTexAlt);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(alt[TexelAt(target, -4.5f + 0.85f * static_cast<float>(i), 0)].r, 255) << "splat " << i;
    EXPECT_EQ(alt[TexelAt(target, -4.5f + 8.5f, 0)].r, 0);
    // The material must follow the alternation, or the surface would show the paint as it was one
    // batch ago.
    EXPECT_EQ(target.paintRenderer->GetMaterial()->GetTexture("_SplatTex"), target.splatTexAlt);

    RunFrames(1);
    EXPECT_TRUE(target.m_Splats.empty());
    EXPECT_FALSE(target.evenFrame);
    const std::vector<glm::u8vec4> paint = Texels(*target.splatTex);
    // The second batch started from the first: splatTex holds all eleven.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(paint[TexelAt(target, -4.5f + 0.85f * static_cast<float>(i), 0)].r, 255) << "splat " << i;
    EXPECT_EQ(target.paintRenderer->GetMaterial()->GetTexture("_SplatTex"), target.splatTex);

    // Atlases A, B, A: both A splats first, B in the next batch.
    const auto atlasB = SolidAtlas();
    // A batch takes the atlas of the first splat in the queue and gathers later splats that share
    // it, so the one at x = 3 overtakes B. This is the third batch, hence splatTexAlt again.
    target.PaintSplat(MakePaint({-3, 0, 3}, 0.5f, 1, m_Atlas));
    target.PaintSplat(MakePaint({0, 0, 3}, 0.5f, 1, atlasB));
    target.PaintSplat(MakePaint({3, 0, 3}, 0.5f, 1, m_Atlas));
    RunFrames(1);
    ASSERT_EQ(target.m_Splats.size(), 1u);
    // B was passed over, not dropped: it moves to the front and so decides the atlas of the fourth
    // batch, which writes splatTex.
    EXPECT_EQ(target.m_Splats.front().brush.splatTexture, atlasB);
    alt = Texels(*target.splatTexAlt);
    EXPECT_EQ(alt[TexelAt(target, -3, 3)].g, 255);
    EXPECT_EQ(alt[TexelAt(target, 3, 3)].g, 255);
    EXPECT_EQ(alt[TexelAt(target, 0, 3)].g, 0);
    RunFrames(1);
    EXPECT_EQ(Texels(*target.splatTex)[TexelAt(target, 0, 3)].g, 255);
}

TEST_F(PaintSurfacesTest, PaintAllSplatsDrawsTheWholeQueueInOneFrame)
{
    PaintTarget& target = MakeSquare();
    target.PaintAllSplats = true;
    RunFrames(1);
    // 25 splats make batches of 10, 10 and 5. They are 0.4 apart and 0.3 wide, so every one leaves
    // a texel of its own to check.
    for (int i = 0; i < 25; ++i)
        target.PaintSplat(MakePaint({-4.8f + 0.4f * static_cast<float>(i), 0, -2}, 0.3f, 1, m_Atlas));
    RunFrames(1);
    EXPECT_TRUE(target.m_Splats.empty());
    // Three batches: the last one wrote splatTexAlt, which holds all 25.
    EXPECT_TRUE(target.evenFrame);
    const std::vector<glm::u8vec4> paint = Texels(*target.splatTexAlt);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(paint[TexelAt(target, -4.8f + 0.4f * static_cast<float>(i), -2)].g, 255) << "splat " << i;
}

TEST_F(PaintSurfacesTest, ANewChannelTakesOverAndAZeroMaskErases)
{
    PaintTarget& target = MakeSquare();
    RunFrames(1);
    // All three share an atlas and fit one batch, so their order within it is what counts. Red
    // covers -3 to 3, then green and the eraser, whose channel 4 gives an empty mask, each replace
    // a spot one unit wide. The centre lies between the spots and stays red.
    target.PaintSplat(MakePaint({0, 0, 0}, 6.0f, 0, m_Atlas));
    target.PaintSplat(MakePaint({-1.5f, 0, 0}, 1.0f, 1, m_Atlas));
    target.PaintSplat(MakePaint({1.5f, 0, 0}, 1.0f, 4, m_Atlas));
    RunFrames(1);
    const std::vector<glm::u8vec4> paint = Texels(*target.splatTexAlt);
    EXPECT_EQ(paint[TexelAt(target, 0, 0)], glm::u8vec4(255, 0, 0, 0));
    EXPECT_EQ(paint[TexelAt(target, -1.5f, 0)], glm::u8vec4(0, 255, 0, 0));
    EXPECT_EQ(paint[TexelAt(target, 1.5f, 0)], glm::u8vec4(0, 0, 0, 0));
    // Outside every volume nothing changes.
    EXPECT_EQ(paint[TexelAt(target, 4, 4)], glm::u8vec4(0, 0, 0, 0));
}

TEST_F(PaintSurfacesTest, ClearPaintKeepsTheQueue)
{
    PaintTarget& target = MakeSquare();
    RunFrames(1);
    // Twice as wide as the square, so every one of the 128 * 128 texels turns red and any left
    // over after the clear would be noticed.
    target.PaintSplat(MakePaint({0, 0, 0}, 20.0f, 0, m_Atlas));
    RunFrames(1);
    EXPECT_EQ(CountChannel(Texels(*target.splatTexAlt), 0), 128 * 128);

    target.PaintSplat(MakePaint({0, 0, 0}, 2.0f, 1, m_Atlas));
    target.ClearPaint();
    EXPECT_EQ(CountChannel(Texels(*target.splatTex), 0), 0);
    // Both textures have to be emptied: the next batch starts from splatTexAlt, and red left there
    // would come back in splatTex.
    EXPECT_EQ(CountChannel(Texels(*target.splatTexAlt), 0), 0);
    ASSERT_EQ(target.m_Splats.size(), 1u);
    RunFrames(1);
    // Clearing does not restart the alternation, so this second batch lands in splatTex.
    const std::vector<glm::u8vec4> paint = Texels(*target.splatTex);
    EXPECT_EQ(CountChannel(paint, 0), 0);
    EXPECT_GT(CountChannel(paint, 1), 0);
}

TEST_F(PaintSurfacesTest, DebugDisplayShowsATextureOfTheTargetInPlaceOfTheBaseLook)
{
    PaintTarget& paint = MakeSquare("ShowsPaint");
    PaintTarget& positions = MakeSquare("ShowsPositions");
    PaintTarget& plain = MakeSquare("Plain");
    paint.debugTexture = Velvik::PaintDebug::splatTex;
    positions.debugTexture = Velvik::PaintDebug::worldPosTex;
    RunFrames(1);
    EXPECT_EQ(paint.paintRenderer->GetMaterial()->GetTexture("_MainTex"), paint.splatTex);
    EXPECT_EQ(positions.paintRenderer->GetMaterial()->GetTexture("_MainTex"), positions.worldPosTex);
    // With no debug texture chosen the property is not set at all, which leaves the base look to
    // the material.
    EXPECT_FALSE(plain.paintRenderer->GetMaterial()->HasProperty("_MainTex"));
}

TEST_F(PaintSurfacesTest, AMovedTargetTakesSplatsWhereTheyHitItNow)
{
    PaintTarget& target = MakeSquare();
    RunFrames(1);
    // Moved 3 units along x (and turned half a circle): a splat at world x = 3 lands on the
    // square's centre, and one at the old centre lands 3 units off it.
    target.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    // The half turn tells a full transform from a mere shift: world x = 0 is 3 units left of the
    // moved centre, which is x = +3 in the square's own coordinates. With the move alone it would
    // be x = -3, the texel that must stay empty.
    target.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    target.PaintSplat(MakePaint({3.0f, 0.0f, 0.0f}, 1.0f, 0, m_Atlas));
    target.PaintSplat(MakePaint({0.0f, 0.0f, 0.0f}, 1.0f, 1, m_Atlas));
    RunFrames(1);
    const std::vector<glm::u8vec4> paint = Texels(*target.splatTexAlt);
    EXPECT_EQ(paint[TexelAt(target, 0, 0)].r, 255);
    EXPECT_EQ(paint[TexelAt(target, 3, 0)].g, 255);
    EXPECT_EQ(paint[TexelAt(target, -3, 0)].g, 0);
}

// A soft-edged atlas, so that strengths between 0 and 1 and their rounding take part.
std::shared_ptr<engine::Texture2D> SoftAtlas()
{
    auto atlas = std::make_shared<engine::Texture2D>(32, 32, false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Each 16 x 16 quarter holds the same round spot. Strength is full up to d = 0.2, 1.5
            // pixels from the centre, and reaches zero at d = 1.2, 9 pixels out, so it is still
            // about 0.2 at the middle of a quarter's edge.
            const float d = glm::length(glm::vec2(x % 16, y % 16) - glm::vec2(7.5f)) / 7.5f;
            atlas->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, glm::clamp(1.2f - d, 0.0f, 1.0f)));
        }
    atlas->Apply(false);
    return atlas;
}

TEST_F(PaintSurfacesTest, TheRestrictedPassLeavesBothTexturesAsTheWholeTexturePass)
{
    // Two identical boxes in one place: one draws over the reachable tiles only, one over the
    // whole texture. A 16 x 2 x 16 box takes 1024 texels, with six charts and seams between them.
    const std::shared_ptr<const engine::Mesh> box = engine::ProceduralMesh::Box({16.0f, 2.0f, 16.0f});
    TargetSpec spec;
    spec.mesh = box;
    spec.boxSize = {16.0f, 2.0f, 16.0f};
    PaintTarget& restricted = MakeTarget(Scene(), "Restricted", spec);
    PaintTarget& whole = MakeTarget(Scene(), "Whole", spec);
    // This switch is the only difference between the two targets, so any differing texel comes
    // from the restricted pass.
    whole.restrictSplatPass = false;
    RunFrames(1);
    ASSERT_EQ(restricted.paintTextureSize, TextureSize::Texture1024x1024);

    const auto soft = SoftAtlas();
    engine::Random::InitState(7);
    int restrictedTexels = 0;
    for (int batch = 0; batch < 9; ++batch)
    {
        // After a few batches both boxes move: the bake runs again and splats land anew.
        if (batch == 5)
            for (PaintTarget* target : {&restricted, &whole})
                target->GetTransform().SetPosition({0.5f, 0.0f, -0.25f});
        // Ten fills a batch and four leaves one partly filled. Neither exceeds the limit, and the
        // atlas is the same throughout, so each frame draws exactly one batch and empties the
        // queue.
        const int count = batch == 3 ? 4 : 10;
        for (int i = 0; i < count; ++i)
        {
            Velvik::Paint paint;
            // The box reaches 8, 1 and 8 units from its centre, so some splats are centred just
            // outside it and hang over its edges.
            const glm::vec3 center(engine::Random::Range(-8.5f, 8.5f), engine::Random::Range(-1.2f, 1.2f),
                                   engine::Random::Range(-8.5f, 8.5f));
            const glm::quat turn =
                glm::normalize(glm::quat(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                                         engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)));
            const float size = engine::Random::Range(1.0f, 4.0f);
            // The inverse takes world points into the splat's own space, where its centre is 0 and
            // its size is 1. With size 4, a point 2 units from the centre along a turned axis
            // lands at 0.5.
            paint.paintMatrix = glm::inverse(glm::translate(glm::mat4(1.0f), center) * glm::mat4_cast(turn) *
                                             glm::scale(glm::mat4(1.0f), glm::vec3(size)));
            paint.brush.splatTexture = soft;
            paint.brush.splatsX = paint.brush.splatsY = 2;
            paint.brush.splatChannel = engine::Random::Range(0, 6); // 4 and 5 erase
            // Mask and tile are worked out from the brush, so its channel and grid must be set
            // before these calls.
            paint.channelMask = paint.brush.getMask();
            paint.scaleBias = paint.brush.getTile();
            restricted.PaintSplat(paint);
            whole.PaintSplat(paint);
        }
        RunFrames(1);
        restrictedTexels += restricted.GetLastBatchTexels();
        EXPECT_EQ(whole.GetLastBatchTexels(), 1024 * 1024);

        // Both textures must match, not just the newer one. The texture being written is two
        // batches old, so a restricted pass must also bring over what the previous batch changed
        // outside the tiles it now draws.
        const auto a = Texels(*restricted.splatTex);
        const auto b = Texels(*whole.splatTex);
        const auto aAlt = Texels(*restricted.splatTexAlt);
        const auto bAlt = Texels(*whole.splatTexAlt);
        size_t differing = 0;
        for (size_t t = 0; t < a.size(); ++t)
            differing += (a[t] != b[t]) + (aAlt[t] != bAlt[t]);
        // Stops at the first mismatch, since later batches build on these textures and would only
        // repeat it.
        ASSERT_EQ(differing, 0u) << "after batch " << batch;
    }
    // Painted at all, and over far less than the whole texture.
    EXPECT_GT(CountChannel(Texels(*restricted.splatTex), 0), 1000);
    // The bound is half of nine full passes, 4,718,592 texels, so it limits the average batch and
    // not each one.
    EXPECT_LT(restrictedTexels, 9 * 1024 * 1024 / 2);
}
} // namespace
