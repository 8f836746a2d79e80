/*
 * Checks who hears a phase change, which old and new phase they are given, and what the phase
 * machine reports while its handlers run. A listener component appends what it hears to one shared
 * list, and the tests compare that list with the calls they expect, in order. The scene puts one
 * listener before the machine and one after it. Loading alone announces nothing, so a first frame
 * has to run before further changes are tested. The list outlives scenes and is cleared before a
 * step whose calls are compared.
 */
#include "TestScene.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "game/core/FSMManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using game::GamePhase;

namespace
{
struct Announcement
{
    std::string listener;
    GamePhase oldPhase;
    GamePhase newPhase;
    // CurrentPhase of the phase machine read inside the handler.
    GamePhase currentDuring;

    // Compares all four members, so one check of two lists covers the number and order of the
    // calls as well as the phases.
    bool operator==(const Announcement&) const = default;
};

// GoogleTest finds this function through the argument's namespace and uses it to show readable
// phase names when a comparison fails.
void PrintTo(const Announcement& _A, std::ostream* _Out)
{
    *_Out << _A.listener << "(" << game::GamePhaseName(_A.oldPhase) << ", " << game::GamePhaseName(_A.newPhase)
          << ") during " << game::GamePhaseName(_A.currentDuring);
}

std::vector<Announcement> s_Heard;

// Listens as the game's managers do: subscribed on creation, unsubscribed on destruction.
class TestPhaseListener : public engine::Component
{
public:
    void Awake() override
    {
        // The lambda holds a bare this, so the subscription has to end before the component does.
        // The token is what OnDestroy needs for that.
        m_Token = game::FSMManager::onGamePhaseChanged.Subscribe(
            [this](GamePhase _oldPhase, GamePhase _newPhase) { OnGamePhaseChanged(_oldPhase, _newPhase); });
    }
    void OnDestroy() override { game::FSMManager::onGamePhaseChanged.Unsubscribe(m_Token); }

private:
    void OnGamePhaseChanged(GamePhase _oldPhase, GamePhase _newPhase)
    {
        game::FSMManager* fsm = game::FSMManager::Instance();
        // A fatal assertion leaves just this handler. The test goes on, with an entry missing from
        // the list.
        ASSERT_NE(fsm, nullptr);
        s_Heard.push_back({GetGameObject().GetName(), _oldPhase, _newPhase, fsm->CurrentPhase()});
    }

    engine::EventToken m_Token = 0;
};
} // namespace

ENGINE_REGISTER_COMPONENT(TestPhaseListener, "TestPhaseListener")

namespace
{
nlohmann::json Object(const std::string& _Name, const std::string& _Component)
{
    // The JSON library turns a list of string-led pairs into an object. The additional braces make
    // components an array with one such object in it.
    return {{"name", _Name}, {"components", {{{"type", _Component}}}}};
}

// Listeners on both sides of the phase machine: the creation order must not matter.
const nlohmann::json c_Scene = {{"objects",
                                 {Object("first", "TestPhaseListener"), Object("Phases", "FSMManager"),
                                  Object("second", "TestPhaseListener")}}};

class FSMManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Heard.clear();
        // Left-over subscribers of an earlier test would be called with dead components.
        ASSERT_FALSE(game::FSMManager::onGamePhaseChanged.HasSubscribers());
    }
    void TearDown() override { s_Heard.clear(); }

    // The expected calls for one change, in the order in which the scene lists the listeners.
    static std::vector<Announcement> Both(GamePhase _Old, GamePhase _New)
    {
        // Before ChangePhase stores it, the machine still reads the old phase.
        return {{"first", _Old, _New, _Old}, {"second", _Old, _New, _Old}};
    }
};
} // namespace

TEST_F(FSMManagerTest, AnnouncesMainMenuToMainMenuOnceWhenItStarts)
{
    engine_test::TestScene scene(c_Scene);
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    game::FSMManager* fsm = game::FSMManager::Instance();
    ASSERT_NE(fsm, nullptr);
    EXPECT_EQ(fsm->CurrentPhase(), GamePhase::MAIN_MENU);
    EXPECT_TRUE(s_Heard.empty()) << "the first announcement waits for the start step";

    scene.RunFrames(1);
    EXPECT_EQ(s_Heard, Both(GamePhase::MAIN_MENU, GamePhase::MAIN_MENU));
    EXPECT_EQ(fsm->CurrentPhase(), GamePhase::MAIN_MENU);

    // Still two entries, one per listener: later frames do not repeat the start announcement.
    scene.RunFrames(3);
    EXPECT_EQ(s_Heard.size(), 2u);
}

TEST_F(FSMManagerTest, HandlersSeeTheOldPhaseAndARepeatedPhaseIsAnnouncedAgain)
{
    engine_test::TestScene scene(c_Scene);
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(1);
    game::FSMManager* fsm = game::FSMManager::Instance();
    ASSERT_NE(fsm, nullptr);

    // Success then failure in one frame: the phase ends as the last one asked for.
    const struct
    {
        GamePhase from, to;
    } steps[] = {
        {GamePhase::MAIN_MENU, GamePhase::GAME},
        {GamePhase::GAME, GamePhase::GAME},
        {GamePhase::GAME, GamePhase::SUCCESS},
        {GamePhase::SUCCESS, GamePhase::FAILURE},
    };
    // The steps form a chain: each starts in the phase where the one before ended. GAME to GAME
    // must still yield two entries.
    for (const auto& step : steps)
    {
        s_Heard.clear();
        // No frame runs between the change and the checks, so handlers are called and the phase is
        // stored before ChangePhase returns.
        fsm->ChangePhase(step.to);
        EXPECT_EQ(s_Heard, Both(step.from, step.to));
        EXPECT_EQ(fsm->CurrentPhase(), step.to);
    }
}

TEST_F(FSMManagerTest, DestroyedListenersAreNoLongerCalledAndWithoutAnyThePhaseIsOnlyStored)
{
    engine_test::TestScene scene(c_Scene);
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(1);
    game::FSMManager* fsm = game::FSMManager::Instance();
    ASSERT_NE(fsm, nullptr);

    // A frame runs before the next change, and by then OnDestroy has unsubscribed the first
    // listener.
    engine::Destroy(scene.Get().Find("first"));
    scene.RunFrames(1);
    s_Heard.clear();
    fsm->ChangePhase(GamePhase::GAME);
    EXPECT_EQ(s_Heard,
              (std::vector<Announcement>{{"second", GamePhase::MAIN_MENU, GamePhase::GAME, GamePhase::MAIN_MENU}}));

    engine::Destroy(scene.Get().Find("second"));
    scene.RunFrames(1);
    EXPECT_FALSE(game::FSMManager::onGamePhaseChanged.HasSubscribers());
    s_Heard.clear();
    // Created once both listeners are gone, so it covers just the change without subscribers,
    // which must log nothing.
    engine::LogCapture log;
    fsm->ChangePhase(GamePhase::SUCCESS);
    EXPECT_TRUE(s_Heard.empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(fsm->CurrentPhase(), GamePhase::SUCCESS);
}

TEST_F(FSMManagerTest, AReloadedSceneStartsAgainAtMainMenuWithItsOwnPhaseMachine)
{
    engine_test::TestScene scene(c_Scene);
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(1);
    // A Ref turns false when its object is destroyed, so it can still be tested after the reload,
    // where a raw pointer would dangle.
    engine::Ref<game::FSMManager> old = game::FSMManager::Instance();
    ASSERT_TRUE(old);
    old->ChangePhase(GamePhase::GAME);
    old->ChangePhase(GamePhase::SUCCESS);

    // As the continue button does: the load happens at the end of the frame.
    engine::SceneManager::LoadScene("Test");
    // Drops the entries of the two changes above, so that the empty list below shows that the
    // reloading frame announces nothing.
    s_Heard.clear();
    scene.RunFrames(1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(s_Heard.empty());
    // The old listeners left, the new ones came: no doubled announcements.
    EXPECT_EQ(game::FSMManager::onGamePhaseChanged.SubscriberCount(), 2u);

    // Fetched anew, because the earlier machine went away with its scene.
    game::FSMManager* fsm = game::FSMManager::Instance();
    ASSERT_NE(fsm, nullptr);
    EXPECT_EQ(fsm, scene.Get().FindComponent<game::FSMManager>());
    EXPECT_EQ(fsm->CurrentPhase(), GamePhase::MAIN_MENU);
    scene.RunFrames(1);
    EXPECT_EQ(s_Heard, Both(GamePhase::MAIN_MENU, GamePhase::MAIN_MENU));
}
