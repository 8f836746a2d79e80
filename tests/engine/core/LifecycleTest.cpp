/*
 * Pins down the order in which objects and components are created, started, updated and destroyed.
 * A recording component appends each step to one shared list, and the tests build small scenes
 * from JSON, run a number of frames and compare the list with the exact sequence expected. The
 * list is emptied before each test and mostly again after loading, so that a comparison covers
 * only the frames of interest. A second component notes whether its reference was already resolved
 * when it awoke.
 */
#include "TestScene.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Shared by all recorders, so the entries show the order across objects and not just within one.
std::vector<std::string> s_Calls;

// Records every lifecycle step under its object's name.
class TestRecorder : public engine::Component
{
public:
    // Makes the member settable from scene JSON under this key.
    static void DeclareFields(engine::Fields<TestRecorder>& _F) { _F.Add("m_Spawn", &TestRecorder::m_Spawn); }

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override
    {
        Record("Start");
        if (m_Spawn)
        {
            // Created during the walk: it starts in the next frame.
            GameObject().GetScene().CreateObject("spawned").AddComponent<TestRecorder>();
        }
    }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

    bool m_Spawn = false;

private:
    // Within the class this name hides the engine type, which is why the return type is written
    // out in full.
    engine::GameObject& GameObject() const { return GetGameObject(); }
    void Record(const char* _Step) { s_Calls.push_back(GetGameObject().GetName() + "." + _Step); }
};

// Looks up its partner in Awake: the whole hierarchy must exist by then.
class TestPartner : public engine::Component
{
public:
    static void DeclareFields(engine::Fields<TestPartner>& _F) { _F.Add("m_Partner", &TestPartner::m_Partner); }
    // The result is kept because a look after loading could not tell whether the reference was set
    // before or after Awake.
    void Awake() override { m_PartnerSeenInAwake = static_cast<bool>(m_Partner); }

    engine::Ref<engine::GameObject> m_Partner;
    bool m_PartnerSeenInAwake = false;
};
} // namespace

// The scene JSON names components by this string, so a type must be registered before a scene
// using it is loaded.
ENGINE_REGISTER_COMPONENT(TestRecorder, "TestRecorder")
ENGINE_REGISTER_COMPONENT(TestPartner, "TestPartner")

namespace
{
nlohmann::json Object(const std::string& _Name, nlohmann::json _Components, nlohmann::json _Children = nlohmann::json::array())
{
    return {{"name", _Name}, {"components", std::move(_Components)}, {"children", std::move(_Children)}};
}

nlohmann::json SceneOf(std::vector<nlohmann::json> _Objects) { return {{"objects", _Objects}}; }

const nlohmann::json c_Recorder = {{"type", "TestRecorder"}};

class LifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { s_Calls.clear(); }
};
} // namespace

TEST_F(LifecycleTest, CreationStepsThenStartBeforeFirstUpdateThenLateUpdate)
{
    engine_test::TestScene scene(SceneOf({Object("a", {c_Recorder}), Object("b", {c_Recorder})}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    // Creation goes in passes over the whole scene: every Awake comes before the first OnEnable,
    // so OnEnable can rely on other objects being awake.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));

    s_Calls.clear();
    scene.RunFrames(2);
    // Start appears in the first frame only. Each step covers both objects before the next begins,
    // so a LateUpdate sees every Update of its frame done.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                 "b.LateUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringTheWalkStartsNextFrame)
{
    engine_test::TestScene scene(SceneOf({Object("a", {{{"type", "TestRecorder"}, {"m_Spawn", true}}})}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    s_Calls.clear();
    scene.RunFrames(1);
    // Adding the component runs its Awake and OnEnable at once, inside a.Start. Its Start and both
    // updates are left out of this frame.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"a.Start", "spawned.Awake", "spawned.OnEnable", "a.Update", "a.LateUpdate"}));
    s_Calls.clear();
    scene.RunFrames(1);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"spawned.Start", "a.Update", "spawned.Update", "a.LateUpdate",
                                                 "spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationAndDisabledComponentIsNotUpdated)
{
    nlohmann::json hidden = Object("hidden", {c_Recorder});
    hidden["active"] = false;
    nlohmann::json off = Object("off", {{{"type", "TestRecorder"}, {"enabled", false}}});
    engine_test::TestScene scene(SceneOf({hidden, off}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(1);
    // A disabled component on an active object still gets Awake, but no OnEnable or Start. The
    // inactive object gets nothing at all, not even Awake.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"off.Awake"}));

    s_Calls.clear();
    scene.Get().Find("hidden")->SetActive(true);
    scene.RunFrames(1);
    // Activation makes up for the creation steps that were held back, and the object then runs a
    // complete frame.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"hidden.Awake", "hidden.OnEnable", "hidden.Start", "hidden.Update",
                                                 "hidden.LateUpdate"}));
    s_Calls.clear();
    scene.Get().Find("hidden")->SetActive(false);
    scene.RunFrames(1);
    // Deactivating is not destroying: OnDisable comes alone, and neither update runs in that
    // frame.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"hidden.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndTakesChildren)
{
    engine_test::TestScene scene(SceneOf({Object("parent", {c_Recorder}, {Object("child", {c_Recorder})})}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    scene.RunFrames(1);
    s_Calls.clear();

    engine::GameObject* parent = scene.Get().Find("parent");
    const engine::Ref<engine::GameObject> parentRef(parent);
    const engine::Ref<TestRecorder> childRecorder(scene.Get().Find("parent/child")->GetComponent<TestRecorder>());
    engine::Destroy(parent);
    // Still there, and still updated, until the frame ends.
    EXPECT_TRUE(parentRef);
    scene.RunFrames(1);
    // Both updates finish for parent and child first. Destruction then goes object by object,
    // parent before child, each with OnDisable followed by OnDestroy.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"parent.Update", "child.Update", "parent.LateUpdate", "child.LateUpdate",
                                                 "parent.OnDisable", "parent.OnDestroy", "child.OnDisable",
                                                 "child.OnDestroy"}));
    // A reference turns false once its target is destroyed, for the object as for the child's
    // component, although neither was reset by hand.
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(childRecorder.Get(), nullptr);
    EXPECT_EQ(scene.Get().Find("parent"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameSeconds)
{
    engine_test::TestScene scene(SceneOf({Object("a", nlohmann::json::array())}));
    const engine::Ref<engine::GameObject> a(scene.Get().Find("a"));
    engine::Destroy(a.Get(), 0.5f);
    // At 60 frames a second, with a first frame of no length, 29 frames reach about 0.467 s and
    // the object must still exist. Two more reach 0.5 s and it must be gone.
    scene.RunFrames(29);
    EXPECT_TRUE(a);
    scene.RunFrames(2);
    EXPECT_FALSE(a);
}

TEST_F(LifecycleTest, ReferencesResolveBeforeAwakeAndClonesRunCreationAtOnce)
{
    engine_test::TestScene scene(SceneOf(
        {Object("holder", {{{"type", "TestPartner"}, {"m_Partner", "holder/partner"}}}, {Object("partner", {c_Recorder})})}));
    ASSERT_TRUE(scene.Loaded()) << scene.Error();
    engine::GameObject* holder = scene.Get().Find("holder");
    EXPECT_TRUE(holder->GetComponent<TestPartner>()->m_PartnerSeenInAwake);

    s_Calls.clear();
    engine::GameObject* copy = engine::Instantiate(*holder);
    // No frame has run since the clone was made, so its creation steps happened within
    // Instantiate. The holder's own component records nothing, which leaves only the partner's
    // entries.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"partner.Awake", "partner.OnEnable"}));
    // The copy's reference follows the copy of the partner, not the original.
    TestPartner* copied = copy->GetComponent<TestPartner>();
    ASSERT_TRUE(copied->m_Partner);
    EXPECT_NE(copied->m_Partner.Get(), holder->GetComponent<TestPartner>()->m_Partner.Get());
    // Being a different object is not enough; the partner must belong to the copied hierarchy.
    EXPECT_TRUE(copied->m_Partner->GetTransform().IsChildOf(copy->GetTransform()));
    EXPECT_TRUE(copied->m_PartnerSeenInAwake);
}

TEST_F(LifecycleTest, SceneLoadHappensAtTheEndOfTheFrameAndDestroysTheOldObjects)
{
    engine_test::TestScene scene(SceneOf({Object("a", {c_Recorder})}));
    scene.RunFrames(1);
    s_Calls.clear();
    engine::SceneManager::LoadScene("Test");
    scene.RunFrames(1);
    // The old object completes its frame and is destroyed before the new one, also called a,
    // awakes. The new one has no Start yet, as that belongs to its first frame.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy", "a.Awake",
                                                 "a.OnEnable"}));
}
