#include "TestScene.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/ExtensionMethodsParticle.h"
#include "game/effects/SelfDestroy.h"

#include <gtest/gtest.h>

#include <optional>

using nlohmann::json;

TEST(SelfDestroyTest, RemovesItsObjectAtTheFirstFrameMoreThanItsDelayAfterCreation)
{
    struct Case
    {
        std::optional<float> delay;
        // The frame at whose end the object goes. Made at load, time 0; the first frame lasts
        // no time, so the end of frame n is (n - 1) frames of time later.
        int goneAfterFrame;
    };
    const Case cases[] = {
        // Sixty frames are a hair more than one second in float steps.
        {std::nullopt, 61},
        // Exactly 64 frames is not more than 64 frames: one more is needed.
        {64.0f * engine::Time::c_FixedDeltaTime, 66},
    };
    for (const Case& c : cases)
    {
        json component = {{"type", "SelfDestroy"}};
        if (c.delay)
            component["m_Delay"] = *c.delay;
        engine_test::TestScene scene(json{{"objects", {{{"name", "Shard"}, {"components", {component}}}}}});
        ASSERT_TRUE(scene.Loaded()) << scene.Error();
        scene.RunFrames(c.goneAfterFrame - 1);
        EXPECT_NE(scene.Get().Find("Shard"), nullptr) << c.goneAfterFrame;
        scene.RunFrames(1);
        EXPECT_EQ(scene.Get().Find("Shard"), nullptr) << c.goneAfterFrame;
    }
}

TEST(ExtensionMethodsParticleTest, SetColorTintsTheParticlesEmittedFromThenOn)
{
    engine_test::TestScene scene(json{{"objects",
                                       {{{"name", "Emitter"},
                                         {"components",
                                          {{{"type", "ParticleSystem"},
                                            {"m_RateOverTime", 0},
                                            {"m_StartColor", "#FFFFFF"},
                                            {"m_StartLifetime", {5, 5}}}}}}}}});
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    auto* system = scene.Get().Find("Emitter")->GetComponent<engine::ParticleSystem>();
    system->Emit(2);
    const glm::vec4 red(1.0f, 0.17f, 0.17f, 1.0f);
    game::ExtensionMethodsParticle::SetColor(*system, red);
    system->Emit(3);
    ASSERT_EQ(system->GetParticleCount(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(system->GetParticles()[i].startColor, i < 2 ? glm::vec4(1.0f) : red) << i;
}
