#include "PaintTestKit.h"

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

    // Two batches over the whole square, so splatTex (the one measured) holds the paint.
    void CoverAll(PaintTarget& _Target, int _Channel)
    {
        _Target.PaintAllSplats = true;
        const glm::vec3 center = _Target.GetTransform().GetPosition();
        for (int i = 0; i < 11; ++i)
            _Target.PaintSplat(MakePaint(center, 20.0f, _Channel, m_Atlas));
    }

    static glm::vec4 ScoreOf(const PaintTarget& _Target)
    {
        const auto it = PaintTarget::s_TargetScores.find(_Target.GetInstanceId());
        return it == PaintTarget::s_TargetScores.end() ? glm::vec4(-1.0f) : it->second;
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
    RunFrames(1);
    EXPECT_NEAR(PaintTarget::s_Scores.x, 1.0f, 0.01f);
    EXPECT_EQ(PaintTarget::s_Scores.y, 0.0f);
    EXPECT_EQ(PaintTarget::s_Scores.z, 0.0f);

    // The other side paints it all over: the texels change hands, never counting twice.
    CoverAll(target, 1);
    RunFrames(1);
    EXPECT_EQ(PaintTarget::s_Scores.x, 0.0f);
    EXPECT_NEAR(PaintTarget::s_Scores.y, 1.0f, 0.01f);
}

TEST_F(PaintCoverageTest, HalfTheTextureAsSurfaceSumsToEightAndScoresOne)
{
    PaintTarget& target = MakeSquare("Half", {0.0f, 0.0f}, {0.5f, 1.0f});
    target.m_ColorableSurface = 0.5f;
    RunFrames(1);
    StartScoring();
    CoverAll(target, 0);
    RunFrames(1);
    glm::vec4 sum(0.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sum += PaintTarget::Tex4->GetPixel(x, y);
    EXPECT_FLOAT_EQ(sum.r, 8.0f);
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.x, 1.0f);
}

TEST_F(PaintCoverageTest, EveryTargetWeighsTheSameAndInvalidOnesCountAsZero)
{
    PaintTarget* targets[4];
    for (int i = 0; i < 4; ++i)
        targets[i] = &MakeSquare("T" + std::to_string(i), {0, 0}, {1, 1}, {20.0f * static_cast<float>(i), 0, 0});
    RunFrames(1);
    StartScoring();
    CoverAll(*targets[2], 0);
    RunFrames(2);
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.x, 0.25f);

    // Three covered and one invalid target: three quarters at most.
    TargetSpec invalid;
    invalid.mesh = Square(10.0f);
    invalid.shaders = {"Hidden/Blit"};
    invalid.position = {100, 0, 0};
    PaintTarget::ClearScores();
    m_Scene->Reload({{"objects", nlohmann::json::array()}});
    for (int i = 0; i < 3; ++i)
        targets[i] = &MakeSquare("V" + std::to_string(i), {0, 0}, {1, 1}, {20.0f * static_cast<float>(i), 0, 0});
    MakeTarget(Scene(), "Invalid", invalid).m_ColorableSurface = 1.0f;
    RunFrames(1);
    StartScoring();
    for (int i = 0; i < 3; ++i)
        CoverAll(*targets[i], 0);
    RunFrames(4);
    EXPECT_FLOAT_EQ(PaintTarget::s_Scores.x, 0.75f);
}

TEST_F(PaintCoverageTest, OneQueuedTargetIsRefreshedPerFrameInTheOrderOfFirstPaint)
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
    ASSERT_EQ(PaintTarget::s_RefreshQueue.size(), 5u);
    for (int frame = 0; frame < 5; ++frame)
    {
        RunFrames(1);
        for (int k = 0; k < 5; ++k)
            EXPECT_FLOAT_EQ(ScoreOf(*targets[order[k]]).y, k <= frame ? 1.0f : 0.0f)
                << "frame " << frame << ", target " << order[k];
        EXPECT_FLOAT_EQ(PaintTarget::s_Scores.y, static_cast<float>(frame + 1) / 5.0f);
    }
    EXPECT_TRUE(PaintTarget::s_RefreshQueue.empty());

    PaintTarget::ClearScores();
    EXPECT_EQ(PaintTarget::s_Scores, glm::vec4(0.0f));
    EXPECT_TRUE(PaintTarget::s_TargetScores.empty());
}

TEST_F(PaintCoverageTest, TheRefreshMeasuresSplatTexWhichHoldsTheStateBeforeAnOddBatch)
{
    PaintTarget& target = MakeSquare("Odd");
    RunFrames(1);
    StartScoring();
    // One batch: it writes splatTexAlt, the refresh reads the cleared splatTex.
    target.PaintSplat(MakePaint(glm::vec3(0.0f), 20.0f, 0, m_Atlas));
    RunFrames(1);
    EXPECT_EQ(ScoreOf(target), glm::vec4(0.0f));
    EXPECT_EQ(CountChannel(Texels(*target.splatTexAlt), 0), 128 * 128);
    // A second batch writes splatTex, which now holds both.
    target.PaintSplat(MakePaint(glm::vec3(0.0f), 2.0f, 1, m_Atlas));
    RunFrames(1);
    const glm::vec4 score = ScoreOf(target);
    EXPECT_GT(score.x, 0.9f);
    EXPECT_GT(score.y, 0.0f);
    EXPECT_NEAR(score.x + score.y, 1.0f, 0.01f);
}

TEST_F(PaintCoverageTest, AZeroSurfaceWarnsAndKeepsItsScore)
{
    PaintTarget& target = MakeSquare("Flat");
    target.m_ColorableSurface = 0.0f;
    RunFrames(1);
    StartScoring();
    engine::LogCapture log;
    CoverAll(target, 0);
    RunFrames(1);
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
    RunFrames(1);
    ASSERT_TRUE(PaintTarget::RT256);
    PaintTarget::ClearAllPaint();
    EXPECT_FALSE(PaintTarget::RT256);
    EXPECT_FALSE(PaintTarget::RT4);
    EXPECT_EQ(CountChannel(Texels(*target.splatTex), 0), 0);
    EXPECT_EQ(CountChannel(Texels(*target.splatTexAlt), 0), 0);

    // The next refresh makes them again and measures the cleared target.
    target.PaintSplat(MakePaint(glm::vec3(0.0f), 2.0f, 1, m_Atlas));
    RunFrames(2);
    EXPECT_TRUE(PaintTarget::RT256);
    EXPECT_EQ(ScoreOf(target).x, 0.0f);
}
} // namespace
