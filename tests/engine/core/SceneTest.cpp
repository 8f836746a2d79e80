/*
 * Compares the scene's component look-ups with a slow reference that walks all objects and their
 * parents. A table of changes is applied one after another to the same scene, each from inside an
 * Actor's Update so that it lands while the frame is walking the components. The comparison is
 * made twice per change: right after it within the frame, and again when the frame has ended and
 * pending destructions are done. Since every change builds on the state left by those before it,
 * the order of the table matters.
 */
#include "TestScene.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace
{
class Base : public Component
{
};
// Derives from Base so that a look-up for Base must also return these, while a look-up for Derived
// must not return a plain Base.
class Derived : public Base
{
};
class Other : public Component
{
};

// Runs its action once, in its next Update: a change made while the frame walks the components.
class Actor : public Component
{
public:
    void Update() override
    {
        if (m_Action)
        {
            // Moved out and cleared before the call, so the action cannot run again in a later
            // Update. A moved-from std::function has no guaranteed state, hence the explicit
            // nullptr.
            auto action = std::move(m_Action);
            m_Action = nullptr;
            action();
        }
    }
    std::function<void()> m_Action;
};

// Active itself and under active parents, worked out afresh.
bool ActiveUpTheParents(const GameObject& _Object)
{
    // Starts at the object itself and climbs to the root; a single inactive object on the way is
    // enough to make the answer false.
    for (const Transform* t = &_Object.GetTransform(); t; t = t->GetParent())
        if (!t->GetGameObject().IsActiveSelf())
            return false;
    return true;
}

// What a look-up must find, worked out from the objects themselves; and every object's kept
// activity checked on the way.
template <class T> std::vector<T*> Expected(const Scene& _Scene, bool _IncludeInactive)
{
    std::vector<T*> found;
    for (const auto& object : _Scene.GetAllObjects())
    {
        EXPECT_EQ(object->IsActiveInHierarchy(), ActiveUpTheParents(*object)) << object->GetName();
        // The dynamic_cast makes a Derived count as a Base as well. A component's enabled state is
        // not consulted, so a disabled one is still expected. Only the object's destroy mark is
        // looked at: a component destroyed on its own stays expected until its object no longer
        // lists it.
        for (const auto& component : object->GetAllComponents())
            if (T* typed = dynamic_cast<T*>(component.get()))
                if ((_IncludeInactive || ActiveUpTheParents(*object)) && !object->IsMarkedForDestroy())
                    found.push_back(typed);
    }
    // The vectors are compared element by element, so order counts. Look-ups must answer in
    // creation order, which need not be the order of this walk.
    std::sort(found.begin(), found.end(),
              [](const T* _A, const T* _B) { return _A->GetCreationOrder() < _B->GetCreationOrder(); });
    return found;
}

void ExpectLookUpsRight(const Scene& _Scene, const std::string& _When)
{
    for (bool inactive : {false, true})
    {
        const std::string where = _When + (inactive ? ", inactive included" : "");
        EXPECT_EQ(_Scene.FindComponents<Base>(inactive), Expected<Base>(_Scene, inactive)) << where;
        EXPECT_EQ(_Scene.FindComponents<Derived>(inactive), Expected<Derived>(_Scene, inactive)) << where;
        EXPECT_EQ(_Scene.FindComponents<Other>(inactive), Expected<Other>(_Scene, inactive)) << where;
        const std::vector<Derived*> all = Expected<Derived>(_Scene, inactive);
        // The single look-up must give the earliest created match, or null when there is none.
        EXPECT_EQ(_Scene.FindComponent<Derived>(inactive), all.empty() ? nullptr : all.front()) << where;
    }
}
} // namespace

ENGINE_REGISTER_COMPONENT(Base, "SceneTestBase")
ENGINE_REGISTER_COMPONENT(Derived, "SceneTestDerived")
ENGINE_REGISTER_COMPONENT(Other, "SceneTestOther")

// The look-ups keep a list per type from the first one on, and every object its activity: every
// way a component comes, goes or changes its activity during a frame must leave them finding
// what a walk of all objects and their parents finds.
TEST(SceneTest, LookUpsFollowComponentsChangedDuringTheFrame)
{
    // Loaded: an inactive object with a child, and an active child under it.
    nlohmann::json loadedChild = {{"name", "loadedChild"}, {"components", {{{"type", "SceneTestBase"}}}}};
    // The root is inactive but the child says nothing about itself, so the child is active on its
    // own and inactive only through its parent.
    nlohmann::json loaded = {{"name", "loaded"},
                             {"active", false},
                             {"components", {{{"type", "SceneTestDerived"}}}},
                             {"children", nlohmann::json::array({loadedChild})}};
    engine_test::TestScene test(nlohmann::json{{"objects", nlohmann::json::array({loaded})}});
    ASSERT_TRUE(test.Loaded()) << test.Error();
    Scene& scene = test.Get();
    GameObject& root = scene.CreateObject("root");
    GameObject& child = scene.CreateObject("child", &root.GetTransform());
    child.AddComponent<Derived>();
    root.AddComponent<Base>();
    GameObject& inactive = scene.CreateObject("inactive");
    inactive.SetActive(false);
    // Added after the deactivation, so the look-ups must handle a component that is inactive from
    // its first moment.
    inactive.AddComponent<Derived>();
    Actor& actor = *scene.CreateObject("actor").AddComponent<Actor>();
    test.RunFrames();
    // This first round of look-ups makes the scene build its lists. The changes below then test
    // that existing lists are kept up to date, not that new ones are built correctly.
    ExpectLookUpsRight(scene, "before any change");

    // A Ref instead of a plain pointer, because the component is destroyed halfway through the
    // table and the last check asks whether it is gone.
    const Ref<Derived> childDerived(child.GetComponent<Derived>());
    // Filled by one change and used by the next, so it must live outside both lambdas.
    Ref<GameObject> clone;
    struct Change
    {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"an object with a derived component created", [&] { scene.CreateObject("new").AddComponent<Derived>(); }},
        {"components added to an existing object",
         [&]
         {
             root.AddComponent<Other>();
             root.AddComponent<Derived>();
         }},
        {"a component added under an inactive object",
         [&] { scene.CreateObject("under", &inactive.GetTransform()).AddComponent<Base>(); }},
        {"an object deactivated", [&] { root.SetActive(false); }},
        {"an object activated again", [&] { root.SetActive(true); }},
        {"an object re-parented under an inactive one",
         [&] { child.GetTransform().SetParent(&inactive.GetTransform()); }},
        {"an object re-parented back", [&] { child.GetTransform().SetParent(&root.GetTransform()); }},
        {"a component disabled", [&] { childDerived->SetEnabled(false); }},
        {"a component destroyed", [&] { Destroy(childDerived.Get()); }},
        {"a hierarchy cloned under an inactive object", [&] { Instantiate(root, &inactive.GetTransform()); }},
        {"an object with children destroyed", [&] { Destroy(&inactive); }},
        {"a loaded inactive hierarchy cloned", [&] { clone = Instantiate(*scene.Find("loaded")); }},
        {"the clone activated", [&] { clone->SetActive(true); }},
        {"an object created and destroyed in one frame",
         [&]
         {
             GameObject& brief = scene.CreateObject("brief");
             brief.AddComponent<Derived>();
             Destroy(&brief);
         }},
    };
    for (const Change& change : changes)
    {
        // Capturing by reference is fine here: the action runs inside the RunFrames call below,
        // before this iteration's change goes out of scope.
        actor.m_Action = [&]
        {
            change.apply();
            ExpectLookUpsRight(scene, std::string(change.name) + ", in the frame");
        };
        // Runs the Actor's Update with the change in it, then the end of the frame, where
        // destroyed objects and components really go.
        test.RunFrames();
        ExpectLookUpsRight(scene, std::string(change.name) + ", after the frame");
    }
    EXPECT_FALSE(childDerived) << "the destroyed component is gone";
}
