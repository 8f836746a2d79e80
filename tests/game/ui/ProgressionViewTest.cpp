/*
 * Builds a small HUD from JSON and checks how the view turns readiness, selections and fill values
 * into colours, triggers and events. Listeners set up before each test write into one shared log,
 * so the order between different sources can be compared. A test usually calls Frame or a select
 * method, takes the log, then compares the looks. Taking the log also empties it, so a later check
 * sees only newer entries. Triggers and events come from changes of a button's clickable flag or
 * from a selection, not from repeated frames with the same state.
 */
#include "TestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIAnimator.h"
#include "game/ui/ProgressionView.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using game::ProgressionView;
using nlohmann::json;

namespace
{
// The seven colours all differ, some only in alpha (0.25 against 0.75 for the two loading
// backgrounds), so comparing whole vectors reveals a mix-up between fields.
const glm::vec4 c_Neutral{0.5f, 0.5f, 0.5f, 1.0f};
const glm::vec4 c_NeutralBG{0.2f, 0.2f, 0.2f, 1.0f};
const glm::vec4 c_Loading{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 c_LowAlpha{0.0f, 0.0f, 0.0f, 0.25f};
const glm::vec4 c_HighAlpha{0.0f, 0.0f, 0.0f, 0.75f};
const glm::vec4 c_Selected{1.0f, 0.8f, 0.0f, 1.0f};
const glm::vec4 c_SelectedBG{1.0f, 0.8f, 0.0f, 0.5f};

// Both buttons share these clips. The trigger names are the strings the tests expect in the log
// after the "grenade:" or "bomb:" prefix.
const json c_Clips = json::array({{{"trigger", "Clickable"}, {"kind", "PULSE"}, {"to", 1.1}},
                                  {{"trigger", "Not clickable"}, {"kind", "SCALE"}, {"to", 1.0}}});

// Widening a float to the double that JSON holds loses nothing, which is why the looks can be
// compared with exact equality.
json Color(const glm::vec4& _C) { return {_C.r, _C.g, _C.b, _C.a}; }

json Image(const std::string& _Name, const glm::vec4& _Color = glm::vec4(1.0f))
{
    return {{"name", _Name}, {"components", {{{"type", "Image"}, {"m_Color", Color(_Color)}}}}};
}

// A weapon button: the background carries the button and the animation; the outline and the
// gauge sit on it. The bomb's own scene colours differ from the grenade's: only the grenade's
// count as neutral.
json WeaponButton(const std::string& _Name, const glm::vec4& _Outline, const glm::vec4& _BG)
{
    // The child names are part of the paths used by the view's fields and by LookOf, so renaming
    // one means changing those too.
    return {{"name", _Name},
            {"components", {{{"type", "Image"}, {"m_Color", Color(_BG)}}, {{"type", "Button"}}, {{"type", "UIAnimator"}, {"m_Clips", c_Clips}}}},
            {"children", {Image("Outline", _Outline), Image("Gauge")}}};
}

// The view finds its parts by path from the root "HUD". The button, animator and background fields
// of a weapon share one path because those three components sit on the same object.
json HudScene()
{
    json view = {{"type", "ProgressionView"},
                 {"m_Group", "HUD"},
                 {"m_GrenadeButton", "HUD/Grenade"},
                 {"m_BombButton", "HUD/Bomb"},
                 {"m_GrenadeContainer", "HUD/Grenade/Outline"},
                 {"m_BombContainer", "HUD/Bomb/Outline"},
                 {"m_LoadingButtonOutline", Color(c_Loading)},
                 {"m_LoadingButtonBGLowAlpha", Color(c_LowAlpha)},
                 {"m_LoadingButtonBGHighAlpha", Color(c_HighAlpha)},
                 {"m_SelectedButtonOutline", Color(c_Selected)},
                 {"m_SelectedButtonBG", Color(c_SelectedBG)},
                 {"m_GrenadeAnimator", "HUD/Grenade"},
                 {"m_BombAnimator", "HUD/Bomb"},
                 {"m_GrenadeBG", "HUD/Grenade"},
                 {"m_BombBG", "HUD/Bomb"},
                 {"m_GrenadeMask", "HUD/Grenade/Gauge"},
                 {"m_BombMask", "HUD/Bomb/Gauge"},
                 {"m_PlayerScore", "HUD/PlayerBar"},
                 {"m_EnemyScore", "HUD/EnemyBar"},
                 {"m_FireRateBonusContainer", "HUD/FireRate"},
                 {"m_FireRateBonus", "HUD/FireRate/Fill"}};
    // The bomb starts green on blue, colours found in none of the constants, so a view that took
    // its neutral look from the bomb would fail the first test. FireRate starts inactive, which
    // the last test relies on.
    return {{"objects",
             {{{"name", "HUD"},
               {"components", {{{"type", "PanelGroup"}}, view}},
               {"children",
                {WeaponButton("Grenade", c_Neutral, c_NeutralBG), WeaponButton("Bomb", {0, 1, 0, 1}, {0, 0, 1, 1}),
                 Image("PlayerBar"), Image("EnemyBar"),
                 {{"name", "FireRate"}, {"active", false}, {"children", {Image("Fill")}}}}}}}}};
}

// The two colours that show a button's state, compared together so that a half-applied change is
// caught.
struct Look
{
    glm::vec4 outline;
    glm::vec4 background;
};

class ProgressionViewTest : public ::testing::Test
{
protected:
    // The scene and view are asserted before anything is subscribed, since the subscriptions
    // dereference them.
    void SetUp() override
    {
        ASSERT_TRUE(m_Scene.Loaded()) << m_Scene.Error();
        m_View = ProgressionView::Instance();
        ASSERT_NE(m_View, nullptr);
        m_View->onButtonReady.Subscribe([this] { m_Log.push_back("ready"); });
        m_View->onButtonSelect.Subscribe([this] { m_Log.push_back("select"); });
        Animator("Grenade").onTrigger.Subscribe([this](const std::string& _T) { m_Log.push_back("grenade:" + _T); });
        Animator("Bomb").onTrigger.Subscribe([this](const std::string& _T) { m_Log.push_back("bomb:" + _T); });
        // This hook stands in for the receiver of a weapon choice and logs which weapon was
        // passed, in order with the events above.
        ProgressionView::s_SelectWeapon = [this](ProgressionView::Weapon _W) {
            m_Log.push_back(_W == ProgressionView::Weapon::GRENADE ? "weapon:grenade" : "weapon:bomb");
        };
    }
    // The hook is static and captures this fixture, so left in place it would point to a destroyed
    // object once the test ends.
    void TearDown() override { ProgressionView::s_SelectWeapon = nullptr; }

    // Paths are relative to "HUD". The result is dereferenced unchecked, so the object must exist
    // in the scene.
    engine::GameObject& Find(const std::string& _Path) const { return *m_Scene.Get().Find("HUD/" + _Path); }
    engine::UIAnimator& Animator(const std::string& _Button) const { return *Find(_Button).GetComponent<engine::UIAnimator>(); }
    engine::Image& ImageOf(const std::string& _Path) const { return *Find(_Path).GetComponent<engine::Image>(); }
    Look LookOf(const std::string& _Button) const
    {
        // The outline is a child image, while the background is the image on the button object
        // itself.
        return {ImageOf(_Button + "/Outline").GetColor(), ImageOf(_Button).GetColor()};
    }
    bool Interactable(const std::string& _Button) const
    {
        return Find(_Button).GetComponent<engine::Button>()->IsInteractableSelf();
    }
    // What the weapon manager does every frame.
    void Frame(bool _GrenadeReady, bool _BombReady)
    {
        // The grenade is updated before the bomb, which settles the order of log entries when both
        // change in one frame.
        m_View->GrenadeInteractable(_GrenadeReady);
        m_View->BombInteractable(_BombReady);
    }
    // Returns the entries so far and leaves the log empty, so calling it and ignoring the result
    // discards earlier entries.
    std::vector<std::string> TakeLog() { return std::exchange(m_Log, {}); }

    // Each test gets a new fixture, and with it a newly built scene, so no flag or selection
    // carries over.
    engine_test::TestScene m_Scene{HudScene()};
    ProgressionView* m_View = nullptr;
    std::vector<std::string> m_Log;
};

void ExpectLook(const Look& _Actual, const Look& _Expected, const char* _What)
{
    EXPECT_EQ(_Actual.outline, _Expected.outline) << _What;
    EXPECT_EQ(_Actual.background, _Expected.background) << _What;
}
} // namespace

TEST_F(ProgressionViewTest, NeutralLookIsTheGrenadesSceneLookForBothButtons)
{
    EXPECT_EQ(m_View->GetNeutralColor(), c_Neutral);
    EXPECT_EQ(m_View->GetNeutralColorBG(), c_NeutralBG);
    // Level start: both cooldowns running; the flags are already false, so nothing is fired.
    Frame(false, false);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_FALSE(Interactable("Grenade"));
    EXPECT_FALSE(Interactable("Bomb"));
    ExpectLook(LookOf("Grenade"), {c_Neutral, c_NeutralBG}, "grenade");
    // The bomb has left its own green and blue for the grenade's look after a single update.
    ExpectLook(LookOf("Bomb"), {c_Neutral, c_NeutralBG}, "bomb");
}

TEST_F(ProgressionViewTest, GrenadeAnnouncesItselfOnceWhenItsCooldownEnds)
{
    Frame(false, false);
    Frame(true, false);
    // The log shows the animator trigger first and the event second; swapping the two calls in the
    // view would fail here.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"grenade:Clickable", "ready"}));
    EXPECT_TRUE(Interactable("Grenade"));
    ExpectLook(LookOf("Grenade"), {c_Loading, c_HighAlpha}, "ready grenade");
    Frame(true, false);
    Frame(true, false);
    // Two more ready frames log nothing, as the flag was already true.
    EXPECT_TRUE(TakeLog().empty());
    // The cooldown starts again: "Not clickable" once, no event for the grenade.
    Frame(false, false);
    Frame(false, false);
    // Two cooling frames give one entry: the first drops the flag and the second finds it already
    // false.
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"grenade:Not clickable"});
    ExpectLook(LookOf("Grenade"), {c_Neutral, c_NeutralBG}, "cooling grenade");
}

TEST_F(ProgressionViewTest, BombAnnouncesItselfWhenItStopsBeingClickable)
{
    Frame(false, true);
    // The bomb's rise logs its trigger alone; its "ready" follows below, when the flag drops.
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"bomb:Clickable"});
    ExpectLook(LookOf("Bomb"), {c_Loading, c_HighAlpha}, "ready bomb");
    Frame(false, false);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"bomb:Not clickable", "ready"}));
    Frame(false, false);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ProgressionViewTest, SelectedGrenadeKeepsItsLookWhileReady)
{
    Frame(true, true);
    // Drops the entries from both weapons becoming ready, so the next check holds only what the
    // selection caused.
    TakeLog();
    m_View->SelectGrenade();
    // Selecting lowers the grenade's flag, hence the "Not clickable" trigger, then raises the
    // event and finally calls the weapon hook.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"grenade:Not clickable", "select", "weapon:grenade"}));
    ExpectLook(LookOf("Grenade"), {c_Selected, c_SelectedBG}, "selected grenade");
    // The other button turns neutral with the low-alpha background until its next update.
    ExpectLook(LookOf("Bomb"), {c_Neutral, c_LowAlpha}, "other button");

    Frame(true, true);
    // Readiness alone would give the loading look, so this shows that the selection takes
    // precedence during the update.
    ExpectLook(LookOf("Grenade"), {c_Selected, c_SelectedBG}, "selected grenade, next frame");
    ExpectLook(LookOf("Bomb"), {c_Loading, c_HighAlpha}, "bomb, next frame");
    // Selection changes the look and the flag but does not disable the button.
    EXPECT_TRUE(Interactable("Grenade"));
    // The bomb was still clickable: its flag never dropped, so it fires nothing again.
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ProgressionViewTest, SelectingTheBombMakesTheSelectedGrenadeReadyAgain)
{
    Frame(true, true);
    m_View->SelectGrenade();
    // Runs one update with the grenade selected and ready, so its flag is still false when the
    // bomb is chosen.
    Frame(true, true);
    TakeLog();
    m_View->SelectBomb();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"bomb:Not clickable", "select", "weapon:bomb"}));
    ExpectLook(LookOf("Grenade"), {c_Neutral, c_LowAlpha}, "grenade after the bomb's selection");
    Frame(true, true);
    // No longer selected but still ready, the grenade sees its flag rise from false to true and
    // announces itself again, without a new cooldown.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"grenade:Clickable", "ready"}));
    ExpectLook(LookOf("Grenade"), {c_Loading, c_HighAlpha}, "grenade, next frame");
    ExpectLook(LookOf("Bomb"), {c_Selected, c_SelectedBG}, "selected bomb");
    // The fired bomb cools down: its flag is already false, so no event.
    Frame(true, false);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ProgressionViewTest, FillsAreClampedAndTheBonusGaugeShowsOnlyWhileItRuns)
{
    // The first argument fills the enemy bar and the second the player bar: 1.5 is cut to 1 and
    // -0.2 is raised to 0.
    m_View->SetScores(1.5f, -0.2f);
    EXPECT_FLOAT_EQ(ImageOf("EnemyBar").GetFillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(ImageOf("PlayerBar").GetFillAmount(), 0.0f);
    // Values already between 0 and 1 must come through unchanged.
    m_View->SetScores(0.25f, 0.6f);
    EXPECT_FLOAT_EQ(ImageOf("EnemyBar").GetFillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(ImageOf("PlayerBar").GetFillAmount(), 0.6f);
    m_View->FillGrenadeCooldown(2.7f);
    m_View->FillBombCooldown(0.4f);
    EXPECT_FLOAT_EQ(ImageOf("Grenade/Gauge").GetFillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(ImageOf("Bomb/Gauge").GetFillAmount(), 0.4f);
    // A weapon with a zero interval gives 0 / 0 at the moment it fires: an empty gauge, not NaN.
    m_View->FillBombCooldown(std::numeric_limits<float>::quiet_NaN());
    // Ordered comparisons with NaN are false, so a plain clamp can let it through; this check
    // fixes the result at 0.
    EXPECT_FLOAT_EQ(ImageOf("Bomb/Gauge").GetFillAmount(), 0.0f);

    // The container is inactive from the scene description, before the view has been told anything
    // about the bonus.
    EXPECT_FALSE(Find("FireRate").IsActiveSelf());
    m_View->SetFireRateBonusContainer(true);
    m_View->SetFireRateBonus(0.7f);
    EXPECT_TRUE(Find("FireRate").IsActiveSelf());
    EXPECT_FLOAT_EQ(ImageOf("FireRate/Fill").GetFillAmount(), 0.7f);
    // The container is switched off while the fill still stands at 0.7, so hiding it does not
    // depend on the gauge being empty.
    m_View->SetFireRateBonusContainer(false);
    EXPECT_FALSE(Find("FireRate").IsActiveSelf());
}
