#include "TestScene.h"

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
            auto action = std::move(m_Action);
            m_Action = nullptr;
            action();
        }
    }
    std::function<void()> m_Action;
};

// What a look-up must find, worked out from the objects themselves.
template <class T> std::vector<T*> Expected(const Scene& _Scene, bool _IncludeInactive)
{
    std::vector<T*> found;
    for (const auto& object : _Scene.GetAllObjects())
        for (const auto& component : object->GetAllComponents())
            if (T* typed = dynamic_cast<T*>(component.get()))
                if ((_IncludeInactive || object->IsActiveInHierarchy()) && !object->IsMarkedForDestroy())
                    found.push_back(typed);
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
        EXPECT_EQ(_Scene.FindComponent<Derived>(inactive), all.empty() ? nullptr : all.front()) << where;
    }
}
} // namespace

// The look-ups keep a list per type from the first one on: every way a component comes, goes
// or changes its activity during a frame must leave them finding what a walk of all objects finds.
TEST(SceneTest, LookUpsFollowComponentsChangedDuringTheFrame)
{
    engine_test::TestScene test;
    ASSERT_TRUE(test.Loaded()) << test.Error();
    Scene& scene = test.Get();
    GameObject& root = scene.CreateObject("root");
    GameObject& child = scene.CreateObject("child", &root.GetTransform());
    child.AddComponent<Derived>();
    root.AddComponent<Base>();
    GameObject& inactive = scene.CreateObject("inactive");
    inactive.SetActive(false);
    inactive.AddComponent<Derived>();
    Actor& actor = *scene.CreateObject("actor").AddComponent<Actor>();
    test.RunFrames();
    ExpectLookUpsRight(scene, "before any change");

    const Ref<Derived> childDerived(child.GetComponent<Derived>());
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
        {"an object with children destroyed", [&] { Destroy(&inactive); }},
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
        actor.m_Action = [&]
        {
            change.apply();
            ExpectLookUpsRight(scene, std::string(change.name) + ", in the frame");
        };
        test.RunFrames();
        ExpectLookUpsRight(scene, std::string(change.name) + ", after the frame");
    }
    EXPECT_FALSE(childDerived) << "the destroyed component is gone";
}
