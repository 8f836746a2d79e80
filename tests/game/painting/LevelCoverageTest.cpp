#include "LevelPaintRun.h"
#include "PaintTestKit.h"

#include <cstdio>

using namespace paint_test;
using Velvik::PaintTarget;

namespace
{
class ScoreHost : public engine::Component
{
};

class LevelCoverageTest : public PaintFixture, public ::testing::WithParamInterface<const char*>
{
};

// Whole shipped levels painted by many random hits of both sides: at every pause, once nothing
// waits to be drawn or measured, each side's published share is within half a point of an exact
// count of every texel.
TEST_P(LevelCoverageTest, PublishedSharesMatchAnExactCountThroughoutTheLevel)
{
    std::string error;
    game::Level* level = level_paint::InstantiateLevel(GetParam(), error);
    ASSERT_TRUE(level) << error;
    RunFrames(1);
    Scene().CreateObject("ScoreHost").AddComponent<ScoreHost>()->StartRoutine(PaintTarget::ScoreCoroutine());
    engine::Random::InitState(11);

    std::vector<double> errors;
    int shot = 0;
    glm::vec4 exact(0.0f);
    for (int pause = 0; pause < 10; ++pause)
    {
        level_paint::Shoot(*level, 24, shot);
        // Some frames with the hits still arriving, as in play, then until all is measured.
        RunFrames(2);
        ASSERT_TRUE(SettleCoverage(*m_Scene, 400));
        exact = level_paint::ExactMeanCoverage();
        for (int side = 0; side < 2; ++side)
        {
            const double difference = 100.0 * std::abs(PaintTarget::s_Scores[side] - exact[side]);
            errors.push_back(difference);
            EXPECT_LT(difference, 0.5) << "after " << shot << " shots, side " << side << ": published "
                                       << PaintTarget::s_Scores[side] << ", exact " << exact[side];
        }
    }
    // The level is well painted by both, so the comparison means something.
    EXPECT_GT(exact.x, 0.05f);
    EXPECT_GT(exact.y, 0.05f);
    const level_paint::Spread spread = level_paint::SpreadOf(errors);
    std::printf("%s: coverage error largest %.3f, median %.3f points (exact shares %.1f %%, %.1f %%)\n", GetParam(),
                spread.largest, spread.median, 100.0 * exact.x, 100.0 * exact.y);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelCoverageTest, ::testing::Values("Level2", "Level4"));

class LevelPaintMemoryTest : public PaintFixture
{
};

// Every texture the painting keeps for a level once it plays, after the bake.
TEST_F(LevelPaintMemoryTest, EveryLevelKeepsItsPaintTexturesUnder32MiB)
{
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"})
    {
        m_Scene->Reload({{"objects", nlohmann::json::array()}});
        std::string error;
        ASSERT_TRUE(level_paint::InstantiateLevel(name, error)) << error;
        RunFrames(1);
        size_t bytes = 0;
        for (const PaintTarget* target : Scene().FindComponents<PaintTarget>(true))
            bytes += target->GetTextureBytes();
        const double mib = static_cast<double>(bytes) / (1024.0 * 1024.0);
        std::printf("%s: paint textures %.1f MiB\n", name, mib);
        EXPECT_LT(mib, 32.0) << name;
    }
}
} // namespace
