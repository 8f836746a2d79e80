/*
 * Checks the lookup that gives each manager class its single instance. Small JSON scenes place
 * managers on active and inactive objects, and the tests compare Instance() with the component
 * found by object name. Between lookups the scene runs frames, is reloaded or is told to quit, to
 * show when a cached result is kept and when it is dropped. Captured log lines show when a warning
 * is due and when there must be none.
 */
#include "TestScene.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Ref.h"
#include "game/core/FSMManager.h"
#include "game/core/SingletonMB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts hook calls for the whole process, so the test that reads it sets it to zero first.
int s_DestroyHooks = 0;

// The class passes itself to the template, which gives it a cache apart from that of other
// managers. FSMManager is used beside it to show this with a real one.
class TestSingletonManager : public game::SingletonMB<TestSingletonManager>
{
protected:
    void OnDestroySpecific() override { ++s_DestroyHooks; }
};

// Never placed in a scene.
class TestSingletonAbsent : public game::SingletonMB<TestSingletonAbsent>
{
};
} // namespace

// The scenes below name components by these strings, so the classes must be registered before a
// scene can create them.
ENGINE_REGISTER_COMPONENT(TestSingletonManager, "TestSingletonManager")
ENGINE_REGISTER_COMPONENT(TestSingletonAbsent, "TestSingletonAbsent")

namespace
{
// Describes one object with one component; _Active false places it in the scene switched off.
nlohmann::json Object(const std::string& _Name, const std::string& _Component, bool _Active = true)
{
    return {{"name", _Name}, {"active", _Active}, {"components", {{{"type", _Component}}}}};
}

nlohmann::json SceneOf(std::vector<nlohmann::json> _Objects) { return {{"objects", _Objects}}; }

// Finds the component by object name without going through Instance(), so it can serve as the
// expected value. Find also reaches inactive objects. Null if the object or the component is
// absent.
TestSingletonManager* ComponentOf(const engine_test::TestScene& _Scene, const std::string& _Object)
{
    engine::GameObject* object = _Scene.Get().Find(_Object);
    return object ? object->GetComponent<TestSingletonManager>() : nullptr;
}

// The class name follows directly, so the text must match to the last space.
const std::string c_Warning = "There is more than one manager of this type in this scene : ";
} // namespace

TEST(SingletonTest, FindsTheActiveComponentAndKeepsItUntilItIsDestroyed)
{
    s_DestroyHooks = 0;
    engine_test::TestScene scene(SceneOf({Object("Spare", "TestSingletonManager", false),
                                          Object("Holder", "TestSingletonManager")}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::LogCapture log;
    TestSingletonManager* holder = ComponentOf(scene, "Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(TestSingletonManager::Instance(), holder) << "the inactive spare is not found";

    // Only the cache lets SetActive(true) find the object it deactivated.
    TestSingletonManager::SetActive(false);
    // The object is now inactive, so a fresh search would pass it over, as it did the spare.
    EXPECT_FALSE(holder->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(TestSingletonManager::Instance(), holder);
    TestSingletonManager::SetActive(true);
    EXPECT_TRUE(holder->GetGameObject().IsActiveInHierarchy());

    // The object is checked after a frame has run, as destruction need not be finished when
    // Destroy returns.
    engine::Destroy(&holder->GetGameObject());
    scene.RunFrames(1);
    EXPECT_EQ(s_DestroyHooks, 1) << "destruction runs the hook";
    EXPECT_EQ(TestSingletonManager::Instance(), nullptr);

    // The lookup just before gave null. Finding the spare now shows that an empty result is not
    // cached.
    scene.Get().Find("Spare")->SetActive(true);
    EXPECT_EQ(TestSingletonManager::Instance(), ComponentOf(scene, "Spare"));
    EXPECT_TRUE(log.Lines().empty());
}

// Two classes with two components each run through two loads of the same scene. Each class is
// looked up four times per load, yet just one warning per class may appear.
TEST(SingletonTest, SeveralComponentsWarnOncePerClassAndSceneAndTheFirstIsKept)
{
    const nlohmann::json description = SceneOf({Object("A", "TestSingletonManager"),
                                                Object("B", "TestSingletonManager"), Object("P", "FSMManager"),
                                                Object("Q", "FSMManager")});
    engine_test::TestScene scene(description);
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(load == 0 ? "first load" : "reload");
        engine::LogCapture log;
        // Fetched anew in each pass, since Reload replaces the components and old pointers would
        // dangle.
        TestSingletonManager* first = ComponentOf(scene, "A");
        game::FSMManager* firstMachine = scene.Get().Find("P")->GetComponent<game::FSMManager>();
        // The order of these two first lookups decides the order of the warnings checked below.
        EXPECT_EQ(TestSingletonManager::Instance(), first);
        EXPECT_EQ(game::FSMManager::Instance(), firstMachine);
        for (int i = 0; i < 3; ++i)
        {
            scene.RunFrames(1);
            EXPECT_EQ(TestSingletonManager::Instance(), first);
            EXPECT_EQ(game::FSMManager::Instance(), firstMachine);
        }
        // Two lines in each pass: the second pass proves that a reload makes the warning due
        // again.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::WARNING);
        EXPECT_EQ(log.Lines()[0].text, c_Warning + "TestSingletonManager");
        EXPECT_EQ(log.Lines()[1].level, engine::LogLevel::WARNING);
        EXPECT_EQ(log.Lines()[1].text, c_Warning + "FSMManager");
        ASSERT_TRUE(scene.Reload(description)) << scene.Error();
    }
}

TEST(SingletonTest, AfterAReloadTheLookupFindsTheNewScenesComponent)
{
    engine_test::TestScene scene(SceneOf({Object("Old", "TestSingletonManager")}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // Held through a Ref because it turns empty when its component is destroyed; a raw pointer
    // could not be tested after the reload.
    engine::Ref<TestSingletonManager> old = TestSingletonManager::Instance();
    ASSERT_TRUE(old);

    ASSERT_TRUE(scene.Reload(SceneOf({Object("New", "TestSingletonManager")}))) << scene.Error();
    EXPECT_FALSE(old);
    // The cache still referred to the old scene's component, so the lookup has to notice that it
    // is gone and search again.
    TestSingletonManager* found = TestSingletonManager::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetGameObject().GetName(), "New");
}

TEST(SingletonTest, NoComponentGivesNoneWhetherOrNotTheApplicationIsQuitting)
{
    engine_test::TestScene scene(SceneOf({Object("Holder", "TestSingletonManager"),
                                          Object("Hidden", "TestSingletonAbsent", false)}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::LogCapture log;
    // Each class has its own cache: one found, the other (only on an inactive object) not.
    EXPECT_EQ(TestSingletonManager::Instance(), ComponentOf(scene, "Holder"));
    EXPECT_EQ(TestSingletonAbsent::Instance(), nullptr);

    // The quit step does not change what the lookup gives.
    scene.Get().RunQuit();
    // Running the quit step leaves the objects in place, so both answers stay as they were.
    EXPECT_EQ(TestSingletonManager::Instance(), ComponentOf(scene, "Holder"));
    EXPECT_EQ(TestSingletonAbsent::Instance(), nullptr);
    // The empty scene removes the holder too, so now neither class has an instance.
    ASSERT_TRUE(scene.Reload(SceneOf({}))) << scene.Error();
    EXPECT_EQ(TestSingletonManager::Instance(), nullptr);
    EXPECT_EQ(TestSingletonAbsent::Instance(), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "none is not a warning";
}
