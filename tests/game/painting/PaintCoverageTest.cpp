#include "PaintTestKit.h"

#include "engine/core/Destroy.h"
#include "engine/core/LogCapture.h"

using namespace paint_test;
using Velvik::PaintTarget;

namespace
{
// Owns the coverage routine in these tests, as the game manager does in the game.
class ScoreHost : public engine::Component
{
};

class PaintCoverageTest : public PaintFixture
{
protected:
    void StartScoring()
    {
        ScoreHost* host = Scene().CreateObject("ScoreHost").AddComponent<ScoreHost>();
        host->StartRoutine(PaintTarget::ScoreCoroutine());
    }

    // Frames until every queued splat is drawn and every count has come back from the GPU.
    void RunUntilSettled()
    {
        RunFrames(1);
        ASSERT_TRUE(SettleCoverage(*m_Scene));
    }

    // A 10 x 10 square (128 texels) whose layout covers [_Uv0, _Uv1] of the texture.
    PaintTarget& MakeSquare(const std::string& _Name, glm::vec2 _Uv0 = {0, 0}, glm::vec2 _Uv1 = {1, 1},
                            glm::vec3 _Position = glm::vec3(0.0f))
    {
        TargetSpec spec;
        spec.mesh = Square(10.0f, _Uv0, _Uv1);
        spec.position = _Position;
        PaintTarget& target = MakeTarget(Scene(), _Name, spec);
        target.m_ColorableSurface = 1.0f;
        return target;
    }

    // One batch over the whole square.
    void CoverAll(PaintTarget& _Target, int _Channel)
    {
        _Target.PaintSplat(MakePaint(_Target.GetTransform().GetPosition(), 20.0f, _Channel, m_Atlas));
    }

    static glm::vec4 ScoreOf(const PaintTarget& _Target)
    {
        const std::map<uint64_t, glm::vec4> scores = TargetScores();
        const auto it = scores.find(_Target.GetInstanceId());
        return it == scores.end() ? glm::vec4(-1.0f) : it->second;
    }
};

TEST_F(PaintCoverageTest, AFullyPaintedPartialLayoutScoresOneForItsChannel)
{
    // A chart over an odd share of the texture, measured by the authoring step.
    PaintTarget& target = MakeSquare("Partial", {0.1f, 0.1f}, {0.6f, 0.9f});
    target.ComputeSurface();
    EXPECT_NEAR(target.m_ColorableSurface, 64.0f * 102.0f / (128.0f * 128.0f), 1e-6f);
    RunFrames(1);
    StartScoring();
    CoverAll(target, 0);
    RunUntilSettled();
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.x, 1.0f);
    EXPECT_EQ(PaintTarget::s_Scores.y, 0.0f);
    EXPECT_EQ(PaintTarget::s_Scores.z, 0.0f);

    // The other side paints it all over: the texels change hands, never counting twice.
    CoverAll(target, 1);
    RunUntilSettled();
    EXPECT_EQ(PaintTarget::s_Scores.x, 0.0f);
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.y, 1.0f);
}

TEST_F(PaintCoverageTest, ScoresAreExactShares)
{
    // Half the texture as surface, all of it painted: exactly 1. A square splat over a known
    // block of texels: exactly that block's share, at a size the count reduces in two steps.
    PaintTarget& half = MakeSquare("Half", {0.0f, 0.0f}, {0.5f, 1.0f}, {20.0f, 0.0f, 0.0f});
    half.m_ColorableSurface = 0.5f;
    TargetSpec big;
    big.mesh = Square(20.0f);
    big.boxSize = {20.0f, 0.1f, 20.0f};
    PaintTarget& large = MakeTarget(Scene(), "Large", big);
    large.m_ColorableSurface = 1.0f;
    RunFrames(1);
    ASSERT_EQ(large.paintTextureSize, Velvik::TextureSize::Texture1024x1024);
    StartScoring();
    CoverAll(half, 0);
    // 256 texels are 5 units there, and the square's edges fall halfway between texel centres.
    large.PaintSplat(MakePaint({0.0f, 0.0f, 0.0f}, 5.0f, 1, m_Atlas));
    RunUntilSettled();
    EXPECT_FLOAT_EQ(ScoreOf(half).x, 1.0f);
    ASSERT_EQ(CountChannel(Texels(Visible(large)), 1), 256 * 256);
    EXPECT_FLOAT_EQ(ScoreOf(large).y, 1.0f / 16.0f);
}

// A refresh counts the tiles painted since the last one, keeping the others' counts: the shares
// stay exact through overlapping batches of both sides, and a small splat on the largest texture
// reads back a few tiles, a pass over the whole texture all of it.
TEST_F(PaintCoverageTest, ARefreshCountsOnlyWhatChangedAndStaysExact)
{
    TargetSpec big;
    big.mesh = Square(20.0f);
    big.boxSize = {20.0f, 0.1f, 20.0f};
    PaintTarget& large = MakeTarget(Scene(), "Large", big);
    large.m_ColorableSurface = 1.0f;
    RunFrames(1);
    ASSERT_EQ(large.paintTextureSize, Velvik::TextureSize::Texture1024x1024);
    StartScoring();
    struct Batch
    {
        glm::vec3 at;
        float size;
        int channel;
        bool wholeTexture;
    };
    const Batch batches[] = {{{-5.0f, 0.0f, -5.0f}, 2.0f, 0, false},
                             {{-4.5f, 0.0f, -4.6f}, 2.0f, 1, false},
                             {{6.0f, 0.0f, 6.3f}, 1.0f, 0, false},
                             {{-5.0f, 0.0f, -5.0f}, 0.5f, 0, false},
                             {{0.0f, 0.0f, 0.0f}, 3.0f, 1, true}};
    const float texels = 1024.0f * 1024.0f;
    for (const Batch& batch : batches)
    {
        large.restrictSplatPass = !batch.wholeTexture;
        large.PaintSplat(MakePaint(batch.at, batch.size, batch.channel, m_Atlas));
        RunUntilSettled();
        const std::vector<glm::u8vec4> paint = Texels(Visible(large));
        EXPECT_FLOAT_EQ(ScoreOf(large).x, static_cast<float>(CountChannel(paint, 0)) / texels);
        EXPECT_FLOAT_EQ(ScoreOf(large).y, static_cast<float>(CountChannel(paint, 1)) / texels);
        const size_t read = Velvik::PaintScoreBoard::Find()->GetLastCountTexels();
        if (batch.wholeTexture)
            EXPECT_EQ(read, 1024u * 1024u);
        else
            EXPECT_LT(read, 1024u * 1024u / 16u);
    }
    EXPECT_GT(ScoreOf(large).x, 0.0f);
}

// Cleared paint counts as bare at once, and what was counted before the clear is gone.
TEST_F(PaintCoverageTest, ClearedPaintScoresZeroAndIsCountedAfresh)
{
    PaintTarget& target = MakeSquare("Cleared");
    RunFrames(1);
    StartScoring();
    CoverAll(target, 0);
    RunUntilSettled();
    ASSERT_FLOAT_EQ(ScoreOf(target).x, 1.0f);
    target.ClearPaint();
    target.PaintSplat(MakePaint(glm::vec3(2.0f, 0.0f, 0.0f), 2.0f, 1, m_Atlas));
    RunUntilSettled();
    EXPECT_EQ(ScoreOf(target).x, 0.0f);
    EXPECT_FLOAT_EQ(ScoreOf(target).y,
                    static_cast<float>(CountChannel(Texels(Visible(target)), 1)) / (128.0f * 128.0f));
    EXPECT_GT(ScoreOf(target).y, 0.0f);
}

TEST_F(PaintCoverageTest, EveryTargetWeighsTheSameAndInvalidOnesCountAsZero)
{
    PaintTarget* targets[4];
    for (int i = 0; i < 4; ++i)
        targets[i] = &MakeSquare("T" + std::to_string(i), {0, 0}, {1, 1}, {20.0f * static_cast<float>(i), 0, 0});
    RunFrames(1);
    StartScoring();
    CoverAll(*targets[2], 0);
    RunUntilSettled();
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.x, 0.25f);

    // Three covered and one invalid target: three quarters at most.
    TargetSpec invalid;
    invalid.mesh = Square(10.0f);
    invalid.shaders = {"Hidden/Blit"};
    invalid.position = {100, 0, 0};
    m_Scene->Reload({{"objects", nlohmann::json::array()}});
    for (int i = 0; i < 3; ++i)
        targets[i] = &MakeSquare("V" + std::to_string(i), {0, 0}, {1, 1}, {20.0f * static_cast<float>(i), 0, 0});
    MakeTarget(Scene(), "Invalid", invalid).m_ColorableSurface = 1.0f;
    RunFrames(1);
    StartScoring();
    for (int i = 0; i < 3; ++i)
        CoverAll(*targets[i], 0);
    RunUntilSettled();
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.x, 0.75f);
}

TEST_F(PaintCoverageTest, OneQueuedTargetIsSentPerFrameInTheOrderOfFirstPaint)
{
    PaintTarget* targets[5];
    for (int i = 0; i < 5; ++i)
        targets[i] = &MakeSquare("T" + std::to_string(i), {0, 0}, {1, 1}, {20.0f * static_cast<float>(i), 0, 0});
    RunFrames(1);
    StartScoring();
    EXPECT_EQ(PaintTarget::s_Scores, glm::vec4(0.0f));

    const int order[5] = {3, 1, 4, 0, 2};
    for (int i : order)
        CoverAll(*targets[i], 1);
    // Painted again while it waits: it keeps its place and is refreshed once.
    targets[1]->PaintSplat(MakePaint(targets[1]->GetTransform().GetPosition(), 20.0f, 1, m_Atlas));
    ASSERT_EQ(QueuedTargets(), 5u);
    // The counts come back a frame or more after they are sent, one sent a frame: after f frames
    // at most f targets are measured, always the first ones painted.
    int frames = 0;
    int measured = 0;
    while (measured < 5 && frames < 40)
    {
        glFinish();
        RunFrames(1);
        ++frames;
        measured = 0;
        while (measured < 5 && ScoreOf(*targets[order[measured]]).y == 1.0f)
            ++measured;
        for (int k = measured; k < 5; ++k)
            EXPECT_EQ(ScoreOf(*targets[order[k]]).y, 0.0f) << "frame " << frames << ", target " << order[k];
        EXPECT_LE(measured, frames - 1);
        EXPECT_FLOAT_EQ(PaintTarget::s_Scores.y, static_cast<float>(measured) / 5.0f);
    }
    EXPECT_EQ(measured, 5);
    EXPECT_EQ(QueuedTargets(), 0u);

    PaintTarget::ClearScores();
    EXPECT_EQ(PaintTarget::s_Scores, glm::vec4(0.0f));
    EXPECT_TRUE(TargetScores().empty());
}

TEST_F(PaintCoverageTest, TheRefreshMeasuresTheLatestPaintWhateverBatchesCame)
{
    PaintTarget& target = MakeSquare("Odd");
    RunFrames(1);
    StartScoring();
    // One batch: it writes splatTexAlt, which the refresh measures.
    CoverAll(target, 0);
    RunUntilSettled();
    ASSERT_EQ(CountChannel(Texels(*target.splatTex), 0), 0);
    ASSERT_EQ(CountChannel(Texels(*target.splatTexAlt), 0), 128 * 128);
    EXPECT_FLOAT_EQ(ScoreOf(target).x, 1.0f);

    // Twenty-five splats arrive at once: three batches over three frames, the later two drawn
    // after the target's refresh. Each takes over its own tenth of a strip of the square.
    target.ClearPaint();
    for (int i = 0; i < 25; ++i)
        target.PaintSplat(MakePaint({-4.8f + 0.4f * static_cast<float>(i), 0.0f, 0.0f}, 0.35f, i % 2, m_Atlas));
    RunUntilSettled();
    const std::vector<glm::u8vec4> texels = Texels(Visible(target));
    const glm::vec4 score = ScoreOf(target);
    EXPECT_GT(CountChannel(texels, 1), 0);
    EXPECT_FLOAT_EQ(score.x, static_cast<float>(CountChannel(texels, 0)) / (128.0f * 128.0f));
    EXPECT_FLOAT_EQ(score.y, static_cast<float>(CountChannel(texels, 1)) / (128.0f * 128.0f));
}

TEST_F(PaintCoverageTest, ADestroyedTargetLeavesTheMean)
{
    PaintTarget& kept = MakeSquare("Kept");
    PaintTarget& gone = MakeSquare("Gone", {0, 0}, {1, 1}, {20.0f, 0.0f, 0.0f});
    RunFrames(1);
    StartScoring();
    CoverAll(kept, 0);
    CoverAll(gone, 1);
    RunUntilSettled();
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.x, 0.5f);
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.y, 0.5f);

    // Destroyed while painted again and waiting for its refresh.
    CoverAll(gone, 1);
    engine::Destroy(&gone.GetGameObject());
    RunUntilSettled();
    EXPECT_EQ(TargetScores().size(), 1u);
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.x, 1.0f);
    EXPECT_EQ(PaintTarget::s_Scores.y, 0.0f);
}

TEST_F(PaintCoverageTest, TheScoringStateGoesWithItsScene)
{
    PaintTarget& target = MakeSquare("Old");
    RunFrames(1);
    StartScoring();
    CoverAll(target, 0);
    RunUntilSettled();
    ASSERT_TRUE(Velvik::PaintScoreBoard::Find()->HasScratch());

    // A new scene: new targets register from nothing, and the scratch of the old one is gone
    // with it (with its GL objects, before any context could go).
    m_Scene->Reload({{"objects", nlohmann::json::array()}});
    EXPECT_EQ(Velvik::PaintScoreBoard::Find(), nullptr);
    MakeSquare("New");
    RunFrames(1);
    EXPECT_EQ(TargetScores().size(), 1u);
    EXPECT_FALSE(Velvik::PaintScoreBoard::Find()->HasScratch());
    EXPECT_EQ(PaintTarget::s_Scores, glm::vec4(0.0f));
}

TEST_F(PaintCoverageTest, AZeroSurfaceWarnsAndKeepsItsScore)
{
    PaintTarget& target = MakeSquare("Flat");
    target.m_ColorableSurface = 0.0f;
    RunFrames(1);
    StartScoring();
    engine::LogCapture log;
    CoverAll(target, 0);
    RunUntilSettled();
    EXPECT_TRUE(log.Contains("MaxColorable surface is zero on Flat"));
    EXPECT_EQ(ScoreOf(target), glm::vec4(0.0f));
    EXPECT_EQ(PaintTarget::s_Scores, glm::vec4(0.0f));
}

TEST_F(PaintCoverageTest, ClearAllPaintClearsTargetsAndReleasesTheScratchTextures)
{
    PaintTarget& target = MakeSquare("Cleared");
    RunFrames(1);
    StartScoring();
    CoverAll(target, 0);
    RunUntilSettled();
    ASSERT_TRUE(Velvik::PaintScoreBoard::Find()->HasScratch());
    PaintTarget::ClearAllPaint();
    EXPECT_FALSE(Velvik::PaintScoreBoard::Find()->HasScratch());
    EXPECT_EQ(CountChannel(Texels(*target.splatTex), 0), 0);
    EXPECT_EQ(CountChannel(Texels(*target.splatTexAlt), 0), 0);

    // The next refresh makes them again and measures the cleared target.
    target.PaintSplat(MakePaint(glm::vec3(0.0f), 2.0f, 1, m_Atlas));
    RunUntilSettled();
    EXPECT_TRUE(Velvik::PaintScoreBoard::Find()->HasScratch());
    EXPECT_EQ(ScoreOf(target).x, 0.0f);
    EXPECT_GT(ScoreOf(target).y, 0.0f);
}
} // namespace
