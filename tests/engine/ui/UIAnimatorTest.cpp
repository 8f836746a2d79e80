/*
 * Plays trigger-driven UI clips over simulated frames and checks the scale and alpha that result.
 * SetTrigger starts the clips of that name, RunFrames moves time on, and GetScale and GetAlpha
 * give the current values, which UILayout::Build then carries into the nodes. Scale and alpha are
 * separate channels, so a pulse and a fade run side by side. Expected values follow from the frame
 * count at 60 frames per second.
 */
#include "TestScene.h"

#include "engine/core/LogCapture.h"
#include "engine/core/Time.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UILayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// "Clickable" pulses the scale and fades in; "Not clickable" settles the scale and dims.
json AnimatorScene(json _Clips = json::array({
                       {{"trigger", "Clickable"}, {"kind", "PULSE"}, {"duration", 1.0}, {"from", 1.0}, {"to", 1.2}},
                       {{"trigger", "Clickable"}, {"kind", "FADE"}, {"duration", 0.0}, {"to", 1.0}},
                       {{"trigger", "Not clickable"}, {"kind", "SCALE"}, {"duration", 0.5}, {"to", 1.0}},
                       {{"trigger", "Not clickable"}, {"kind", "FADE"}, {"duration", 0.5}, {"to", 0.5}},
                   }))
{
    // The animator is the second component of the button, which is the first child of the first
    // object; the start trigger test reaches it by those indices.
    return {{"objects",
             {{{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"name", "Button"},
                  {"components", {{{"type", "RectTransform"}, {"m_SizeDelta", {100, 100}}}, {{"type", "UIAnimator"}, {"m_Clips", _Clips}}}}}}}}}}};
}

// Dereferences the lookups at once, so call it only after the scene is known to have loaded.
engine::UIAnimator& Animator(const engine_test::TestScene& _Scene)
{
    return *_Scene.Get().Find("Canvas/Button")->GetComponent<engine::UIAnimator>();
}
} // namespace

TEST(UIAnimatorTest, TriggersPlayTheirClipsOnTheirChannels)
{
    engine_test::TestScene scene(AnimatorScene());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::UIAnimator& animator = Animator(scene);
    std::vector<std::string> fired;
    animator.onTrigger.Subscribe([&](const std::string& _Name) { fired.push_back(_Name); });
    // Frame 0 lasts no time; from here on each frame adds 1/60 s.
    scene.RunFrames(1);

    animator.SetTrigger("Clickable");
    // A quarter of the period: half-way up; half of it: at the top; a whole one: back.
    scene.RunFrames(15);
    EXPECT_NEAR(animator.GetScale(), 1.1f, 1e-3f);
    scene.RunFrames(15);
    EXPECT_NEAR(animator.GetScale(), 1.2f, 1e-3f);
    scene.RunFrames(30);
    EXPECT_NEAR(animator.GetScale(), 1.0f, 1e-3f);
    // The fade has a duration of 0, so it is at its target without easing.
    EXPECT_FLOAT_EQ(animator.GetAlpha(), 1.0f);

    // The scale eases from wherever the pulse left it; the fade runs beside it.
    scene.RunFrames(30);
    animator.SetTrigger("Not clickable");
    // 90 frames after its trigger the pulse was one and a half periods in, at its top of 1.2.
    // These 15 frames are 0.25 s of a 0.5 s clip, so both values must lie strictly between start
    // and end.
    scene.RunFrames(15);
    EXPECT_GT(animator.GetScale(), 1.0f);
    EXPECT_LT(animator.GetScale(), 1.2f);
    EXPECT_GT(animator.GetAlpha(), 0.5f);
    EXPECT_LT(animator.GetAlpha(), 1.0f);
    // 45 frames in all, or 0.75 s: well past the end of the clips, so the values have to rest
    // exactly on their targets.
    scene.RunFrames(30);
    EXPECT_FLOAT_EQ(animator.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(animator.GetAlpha(), 0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"Clickable", "Not clickable"}));
    EXPECT_EQ(animator.GetLastTrigger(), "Not clickable");

    // What the animator shows reaches the layout: scale about the pivot, alpha down the subtree.
    animator.SetTrigger("Clickable");
    // One frame beyond the half period, so the scale is just past its top; the wider tolerance
    // below allows for that.
    scene.RunFrames(31);
    const std::vector<engine::UINode> nodes = engine::UILayout::Build(scene.Get(), {1080, 1920});
    ASSERT_EQ(nodes.size(), 2u);
    // The canvas scale is 1 at this screen size and nothing is turned, so the first matrix entry
    // is the animator's scale alone. Node 0 is the canvas, node 1 the button.
    EXPECT_NEAR(nodes[1].toScreen[0].x, 1.2f, 2e-3f);
    EXPECT_FLOAT_EQ(nodes[1].alpha, 1.0f);
}

TEST(UIAnimatorTest, StartTriggerPlaysWheneverTheObjectComesOn)
{
    json scene = AnimatorScene();
    // Changes the JSON before loading. No frame is run in this test: loading alone has to play the
    // start trigger.
    scene["objects"][0]["children"][0]["components"][1]["m_StartTrigger"] = "Not clickable";
    engine_test::TestScene loaded(scene);
    ASSERT_TRUE(loaded.Loaded()) << loaded.Error();
    EXPECT_EQ(Animator(loaded).GetLastTrigger(), "Not clickable");
    // Puts another name in as the last trigger, so the check after switching off and on can only
    // pass if the start trigger plays again.
    Animator(loaded).SetTrigger("Clickable");
    loaded.Get().Find("Canvas/Button")->SetActive(false);
    loaded.Get().Find("Canvas/Button")->SetActive(true);
    EXPECT_EQ(Animator(loaded).GetLastTrigger(), "Not clickable");
}

TEST(UIAnimatorTest, UnknownTriggerIsReportedOncePerName)
{
    engine_test::TestScene scene(AnimatorScene());
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // Created after loading, so the count covers the two calls below and not messages from the
    // load.
    engine::LogCapture log;
    // Misspelt on purpose. The second, identical call must add no further warning.
    Animator(scene).SetTrigger("Clickabel");
    Animator(scene).SetTrigger("Clickabel");
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 1);
    EXPECT_TRUE(log.Contains("UIAnimator on Button has no clip for the trigger \"Clickabel\""));
    EXPECT_FLOAT_EQ(Animator(scene).GetScale(), 1.0f);
}

TEST(UIAnimatorTest, BadClipsAreLoadErrors)
{
    // Each clip has one fault and the part of the message that must name it. The last two give no
    // kind, and the error is still about the duration or the unknown field.
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"kind", "PULSE"}}, "a clip needs a \"trigger\""},
        {{{"trigger", "Clickable"}, {"kind", "BOUNCE"}}, "unknown value \"BOUNCE\" (one of: PULSE, SCALE, FADE)"},
        {{{"trigger", "Clickable"}, {"duration", -1}}, "a clip's duration cannot be negative"},
        {{{"trigger", "Clickable"}, {"speed", 2}}, "unknown field \"speed\" of a clip"},
    };
    for (const auto& [clip, expected] : cases)
    {
        // An explicit array keeps the clip as the single entry of the list, so the error path ends
        // in m_Clips/0.
        engine_test::TestScene scene(AnimatorScene(json::array({clip})));
        EXPECT_FALSE(scene.Loaded());
        EXPECT_NE(scene.Error().find(expected), std::string::npos) << scene.Error();
        EXPECT_NE(scene.Error().find("m_Clips/0"), std::string::npos) << scene.Error();
    }
}
