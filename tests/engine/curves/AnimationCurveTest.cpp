/*
 * Tests how curves are evaluated between, at and beyond their keys, and how they are read from
 * JSON. The reading tests go through FieldTraits with a LoadContext, which collects the error text
 * naming the file and the place within it.
 */
#include "engine/assets/LoadContext.h"
#include "engine/curves/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

using engine::AnimationCurve;
using nlohmann::json;

TEST(AnimationCurveTest, HermiteSegmentsHoldTheirEndValuesOutsideTheKeys)
{
    // Slopes 4, 0, -4 at 0, 0.5, 1 make the parabola 4t(1 - t) exactly.
    const AnimationCurve bell({{1.0f, 0.0f, -4.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}});
    // The keys above were given in the order 1, 0, 0.5, so matching the parabola also shows that
    // the order of the keys does not matter.
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f})
        EXPECT_NEAR(bell.Evaluate(t), 4.0f * t * (1.0f - t), 1e-5f) << t;
    EXPECT_EQ(bell.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(bell.Evaluate(1.3f), 0.0f) << "past the last key: its value";
    EXPECT_EQ(bell.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    // From 1 at time 0 down to 0 at time 2, a quarter of the way at 0.5: 0.75.
    EXPECT_NEAR(AnimationCurve::Linear(0.0f, 1.0f, 2.0f, 0.0f).Evaluate(0.5f), 0.75f, 1e-6f);
}

TEST(AnimationCurveTest, FilesGiveKeysAsArraysOrObjectsAndBadKeysNameTheirPlace)
{
    engine::LoadContext ctx("curve.json", nullptr);
    AnimationCurve curve;
    ASSERT_TRUE(engine::FieldTraits<AnimationCurve>::Read(
        json::parse(R"([[0, 1, -1, -1], {"time": 1, "value": 0, "inTangent": -1}])"), curve, ctx))
        << ctx.GetError();
    // Both key forms in one curve give a straight fall from 1 to 0. The second key leaves out its
    // out-tangent, which is allowed.
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.75f, 1e-6f);

    struct Case
    {
        const char* text;
        const char* place;
    };
    for (const Case& c : {Case{R"({"keys": []})", ""}, Case{R"([[0]])", "/0"}, Case{R"([[0, "a"]])", "/0/1"},
                          Case{R"([{"time": 0}])", "/0"}, Case{R"([{"time": 0, "value": 1, "slope": 2}])", "/0/slope"}})
    {
        engine::LoadContext bad("curve.json", nullptr);
        AnimationCurve ignored;
        EXPECT_FALSE(engine::FieldTraits<AnimationCurve>::Read(json::parse(c.text), ignored, bad)) << c.text;
        EXPECT_NE(bad.GetError().find("curve.json"), std::string::npos) << bad.GetError();
        // The colon pins the end of the place, so "/0:" is not satisfied by an error at "/0/1:".
        EXPECT_NE(bad.GetError().find(std::string(c.place) + ":"), std::string::npos) << c.text << " -> " << bad.GetError();
    }
}
