/*
 * Checks the bounds of the random ranges and that a seed makes the sequence repeatable. Both tests
 * seed the shared generator first, so their results do not depend on what drew from it before.
 */
#include "engine/core/Random.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <set>

TEST(RandomTest, IntegerRangeExcludesTheUpperBoundAndFloatRangeIncludesBoth)
{
    engine::Random::InitState(7);
    std::set<int> seen;
    // With 2000 draws over three values a missing one is practically impossible, so the set shows
    // both bounds.
    for (int i = 0; i < 2000; ++i)
        seen.insert(engine::Random::Range(2, 5));
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(engine::Random::Range(3, 3), 3);

    for (int i = 0; i < 2000; ++i)
    {
        const float f = engine::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_LE(glm::length(engine::Random::InsideUnitCircle()), 1.0f);
    }
    EXPECT_EQ(engine::Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence)
{
    engine::Random::InitState(42);
    const int a = engine::Random::Range(0, 1000000);
    const float b = engine::Random::Value();
    engine::Random::InitState(42);
    EXPECT_EQ(engine::Random::Range(0, 1000000), a);
    EXPECT_EQ(engine::Random::Value(), b);
}
