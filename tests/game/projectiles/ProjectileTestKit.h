#pragma once

#include "../painting/PaintTestKit.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Destroy.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "game/core/FSMManager.h"
#include "game/projectiles/Projectile.h"

#include <nlohmann/json.hpp>

namespace projectile_test
{
using nlohmann::json;

// A template held in memory, as a file would give it.
inline engine::TemplateRef MakeTemplate(const json& _Description)
{
    return std::make_shared<const engine::Template>("templates/Test.json", _Description);
}

// A projectile object: a small collider on "Ignore Raycast" (as the game's templates) and one
// component of the given type with its fields.
inline json ProjectileObject(const std::string& _Type, const json& _Fields, const std::string& _Tag = "Projectile")
{
    json component = {{"type", _Type}};
    component.update(_Fields);
    return {{"name", _Type},
            {"tag", _Tag},
            {"layer", "Ignore Raycast"},
            {"components", {{{"type", "SphereCollider"}, {"m_Radius", 0.2}}, component}}};
}

// A paint scene with the phase machine, paintable boxes placed by the tests and clones of
// in-memory templates.
class ProjectileFixture : public paint_test::PaintFixture
{
protected:
    void SetUp() override
    {
        PaintFixture::SetUp();
        Scene().CreateObject("FSMManager").AddComponent<game::FSMManager>();
        engine::Random::InitState(7);
    }

    // A paintable box (a flat square mesh for the paint, a box collider for rays).
    Velvik::PaintTarget& Box(const std::string& _Name, const glm::vec3& _Position, const glm::vec3& _Size)
    {
        paint_test::TargetSpec spec;
        spec.mesh = paint_test::Square(std::max(_Size.x, _Size.z));
        spec.position = _Position;
        spec.boxSize = _Size;
        return paint_test::MakeTarget(Scene(), _Name, spec);
    }
    // A collider that cannot be painted.
    engine::GameObject& Plain(const std::string& _Name, const glm::vec3& _Position, const glm::vec3& _Size)
    {
        engine::GameObject& object = Scene().CreateObject(_Name);
        object.GetTransform().SetPosition(_Position);
        object.AddComponent<engine::BoxCollider>()->SetSize(_Size);
        return object;
    }

    template <class T>
    T& Clone(const json& _Description, const glm::vec3& _Position)
    {
        m_Templates.push_back(MakeTemplate(_Description));
        engine::GameObject* clone = engine::Instantiate(m_Templates.back(), _Position, glm::quat(1, 0, 0, 0));
        EXPECT_NE(clone, nullptr);
        T* component = clone->GetComponent<T>();
        EXPECT_NE(component, nullptr);
        return *component;
    }

    template <class T>
    size_t Count() const
    {
        return Scene().FindComponents<T>().size();
    }

    // Lets the targets set up and the clock start (the first frame lasts no time), then stops the
    // targets drawing their queues, so that m_Splats holds every splat queued from now on.
    void Settle()
    {
        RunFrames(2);
        for (Velvik::PaintTarget* target : Scene().FindComponents<Velvik::PaintTarget>())
            target->SetEnabled(false);
    }

    static void Announce(game::GamePhase _Phase) { game::FSMManager::Instance()->ChangePhase(_Phase); }

    std::vector<engine::TemplateRef> m_Templates;
};
} // namespace projectile_test
