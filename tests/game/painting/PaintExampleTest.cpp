#include "PaintTestKit.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/painting/PaintExample.h"

using namespace paint_test;
using Velvik::PaintTarget;

namespace
{
// The demonstration scene loads, paints where the pointer is held and switches brushes by button.
TEST_F(PaintFixture, TheDemonstrationScenePaintsUnderThePointer)
{
    nlohmann::json scene;
    std::string error;
    ASSERT_TRUE(engine::AssetDatabase::ReadJson("scenes/PaintDemo.json", scene, error)) << error;
    ASSERT_TRUE(m_Scene->Reload(scene)) << m_Scene->Error();
    engine::Screen::SetSize(540, 960);
    Velvik::PaintExample& example = *Scene().Find("Main Camera")->GetComponent<Velvik::PaintExample>();
    example.m_LapSeconds = 0.0f;
    PaintTarget& floor = *Scene().Find("Floor")->GetComponent<PaintTarget>();
    RunFrames(2);
    // Sized by the collider built from the mesh (an 18 x 18 floor).
    EXPECT_EQ(floor.paintTextureSize, Velvik::TextureSize::Texture1024x1024);

    // Held in the middle of the screen, above the buttons: the floor there turns blue.
    engine::Input::Reset();
    engine::Input::InjectPointerDown({270, 420});
    RunFrames(3);
    EXPECT_GT(CountChannel(Texels(Visible(floor)), 0), 100);
    EXPECT_EQ(CountChannel(Texels(Visible(floor)), 1), 0);
    engine::Input::InjectPointerUp({270, 420});
    RunFrames(2);
    EXPECT_NE(example.m_Label->GetText().find("Under the pointer: blue"), std::string::npos)
        << example.m_Label->GetText();

    Scene().Find("UI/RedButton")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(example.brush.splatChannel, 1);
    engine::Input::InjectPointerDown({270, 420});
    RunFrames(3);
    engine::Input::InjectPointerUp({270, 420});
    RunFrames(2);
    EXPECT_NE(example.m_Label->GetText().find("Under the pointer: red"), std::string::npos)
        << example.m_Label->GetText();
    ASSERT_TRUE(SettleCoverage(*m_Scene));
    EXPECT_GT(PaintTarget::s_Scores.y, 0.0f);

    Scene().Find("UI/ClearButton")->GetComponent<engine::Button>()->Click();
    RunFrames(8);
    ASSERT_TRUE(SettleCoverage(*m_Scene));
    EXPECT_EQ(CountChannel(Texels(Visible(floor)), 1), 0);
    EXPECT_EQ(PaintTarget::s_Scores, glm::vec4(0.0f));
    engine::Input::Reset();
}
} // namespace
