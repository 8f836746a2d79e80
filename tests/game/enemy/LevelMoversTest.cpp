#include "GLTestContext.h"
#include "TestScene.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/core/FSMManager.h"
#include "game/enemy/IA.h"
#include "game/navigation/NodeAgent.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <map>
#include <string>

// The movers of the shipped levels, in a scene of their own with the phase machine: every one
// of them moves once play starts, so their references and paths are wired as meant.
TEST(LevelMoversTest, TheShippedLevelsMoversTravelDuringPlay)
{
    engine_test::GLTestContext::Ensure();
    for (const char* file : {"templates/levels/Level2.json", "templates/levels/Level3.json"})
    {
        SCOPED_TRACE(file);
        nlohmann::json level;
        std::string error;
        ASSERT_TRUE(engine::AssetDatabase::ReadJson(file, level, error)) << error;
        // The level record talks to the camera and the enemy, which this scene leaves out.
        level.erase("components");
        auto scene = std::make_unique<engine_test::TestScene>(
            nlohmann::json{{"objects", {{{"name", "FSM"}, {"components", {{{"type", "FSMManager"}}}}}, level}}});
        ASSERT_TRUE(scene->Loaded()) << scene->Error();
        scene->RunFrames(1);

        std::map<engine::Transform*, glm::vec3> movers;
        for (game::IA* agent : scene->Get().FindComponents<game::IA>())
            movers[&agent->GetTransform()] = agent->GetTransform().GetPosition();
        for (Quorvex::NodeAgent* agent : scene->Get().FindComponents<Quorvex::NodeAgent>())
            movers[&agent->GetTransform()] = agent->GetTransform().GetPosition();
        ASSERT_GE(movers.size(), 2u);
        // Still in the menu, apart from node agents, which travel from the start.
        scene->RunFrames(60);
        for (game::IA* agent : scene->Get().FindComponents<game::IA>())
            EXPECT_EQ(agent->GetTransform().GetPosition(), movers[&agent->GetTransform()])
                << agent->GetGameObject().GetName();

        game::FSMManager::Instance()->ChangePhase(game::GamePhase::GAME);
        scene->RunFrames(180);
        for (const auto& [transform, start] : movers)
            EXPECT_GT(glm::length(transform->GetPosition() - start), 1.0f) << transform->GetGameObject().GetName();
        scene.reset();
    }
}
