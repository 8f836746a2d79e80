/*
 * Prepares the files and the scene description a game test starts from. The constructor redirects
 * assets and user data to a temporary folder, the write methods fill it, and Scene returns the
 * JSON of a whole scene that refers to those files. The asset root and user data folder are global
 * engine state, so two kits alive at once would compete for them.
 */
#include "GameSceneKit.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Prefs.h"
#include "engine/core/UserData.h"

#include <gtest/gtest.h>

#include <fstream>

namespace game_test
{
namespace
{
// Suite and test name joined by a dash, to make the folder recognisable; "none" when no test is
// running.
std::string TestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "-" + info->name() : "none";
}
} // namespace

GameSceneKit::GameSceneKit() : m_Folder("pa-game-" + TestName())
{
    m_Root = m_Folder.Path() / "assets";
    m_Data = m_Folder.Path() / "data";
    std::filesystem::create_directories(m_Root / "templates" / "levels");
    std::filesystem::create_directories(m_Data);
    engine::AssetDatabase::SetRoot(m_Root);
    engine::AssetDatabase::Clear();
    // The folder is set before the reload, so the preferences come from this kit's empty data
    // folder and not from an earlier test.
    engine::UserData::SetFolder(m_Data);
    engine::Prefs::Reload();
}

// The templates and the root are dropped here, while the files still exist; m_Folder removes them
// afterwards, as members are destroyed after this body.
GameSceneKit::~GameSceneKit()
{
    engine::AssetDatabase::Clear();
    engine::AssetDatabase::SetRoot({});
}

void GameSceneKit::WriteFile(const std::string& _RelativePath, const nlohmann::json& _Content) const
{
    // Missing parent folders are made first, because ofstream does not create them. The temporary
    // stream closes at the end of the statement, so the file is complete on return; an existing
    // one is overwritten.
    std::filesystem::create_directories((m_Root / _RelativePath).parent_path());
    std::ofstream(m_Root / _RelativePath) << _Content.dump(2);
}

void GameSceneKit::WriteLevel(const LevelSpec& _Spec) const
{
    // The centre is referred to by a path that starts with the root's own name: a level called "A"
    // gets "A/Center", which matches the child written below.
    WriteFile("templates/levels/" + _Spec.name + ".json",
              {{"name", _Spec.name},
               {"components",
                {{{"type", "Level"},
                  {"m_LevelCenter", _Spec.name + "/Center"},
                  {"m_CameraDist", _Spec.dist},
                  {"m_CameraDuration", _Spec.duration},
                  {"m_ShootRadius", _Spec.shootRadius},
                  {"m_LevelCoverPercent", _Spec.coverPercent}}}},
               {"children", {{{"name", "Center"}, {"transform", {{"position", _Spec.center}}}}}}});
}

void GameSceneKit::StoreLevel(int _Level) { engine::Prefs::SetInt("Level", _Level); }

void GameSceneKit::ClearStoredLevel() { engine::Prefs::DeleteKey("Level"); }

// Also writes the player template, replacing one from an earlier call. Level templates are only
// referred to by path, so each listed level needs its own WriteLevel call.
nlohmann::json GameSceneKit::Scene(const SceneSpec& _Spec) const
{
    WriteFile("templates/Player.json", _Spec.player);
    nlohmann::json levels = nlohmann::json::array();
    for (const std::string& level : _Spec.levels)
        levels.push_back("templates/levels/" + level + ".json");

    nlohmann::json camera = {{"type", "MainCamera"}, {"m_GameHeight", _Spec.cameraHeight},
                             {"m_EndHeight", 20.0f}, {"m_EndDistance", 30.0f}};
    // Keys of the spec replace the defaults above and new ones are added, while an empty object
    // changes nothing. The merge is shallow: a nested value is replaced as a whole. The enemy
    // below is treated the same way.
    camera.update(_Spec.camera);
    nlohmann::json enemy = {{"type", "Enemy"}, {"m_FireRate", 1.0f}, {"m_FireRateBonusDuration", 5.0f},
                            {"m_MeshChildHelico", "Enemy/Helico"}};
    enemy.update(_Spec.enemy);

    nlohmann::json objects = nlohmann::json::array();
    // In nlohmann's brace lists, a list of pairs that start with a string becomes an object and
    // other lists become arrays, hence the extra braces around a single component.
    objects.push_back({{"name", "FSMManager"}, {"components", {{{"type", "FSMManager"}}}}});
    objects.push_back({{"name", "SaveManager"}, {"components", {{{"type", "SaveManager"}}}}});
    objects.push_back({{"name", "GameManager"},
                       {"components",
                        {{{"type", "GameManager"}, {"m_Levels", levels}, {"m_PlayerPrefab", "templates/Player.json"}}}}});
    // The camera starts at the same height that m_GameHeight gets by default, so a test that
    // overrides m_GameHeight through the spec's camera object makes the two differ.
    objects.push_back({{"name", "Camera"},
                       {"tag", "MainCamera"},
                       {"transform", {{"position", {0.0f, _Spec.cameraHeight, -10.0f}}}},
                       {"components", {camera}}});
    objects.push_back({{"name", "Enemy"},
                       {"transform", {{"position", {0.0f, _Spec.enemyHeight, 10.0f}}}},
                       {"components", {enemy}},
                       {"children", {{{"name", "Helico"}}}}});
    // The view finds its bars and texts by paths from "HUD", so the children's names must match
    // the last part of each path.
    if (_Spec.hud)
        objects.push_back({{"name", "HUD"},
                           {"components",
                            {{{"type", "PanelGroup"}},
                             {{"type", "ProgressionView"},
                              {"m_Group", "HUD"},
                              {"m_PlayerScore", "HUD/PlayerBar"},
                              {"m_EnemyScore", "HUD/EnemyBar"},
                              {"m_PlayerPercent", "HUD/PlayerPercent"},
                              {"m_EnemyPercent", "HUD/EnemyPercent"},
                              {"m_TargetPercent", "HUD/TargetPercent"}}}},
                           {"children",
                            {{{"name", "PlayerBar"}, {"components", {{{"type", "Image"}}}}},
                             {{"name", "EnemyBar"}, {"components", {{{"type", "Image"}}}}},
                             {{"name", "PlayerPercent"}, {"components", {{{"type", "Text"}}}}},
                             {{"name", "EnemyPercent"}, {"components", {{{"type", "Text"}}}}},
                             {{"name", "TargetPercent"}, {"components", {{{"type", "Text"}}}}}}}});
    if (_Spec.tracker)
        objects.push_back({{"name", "Tracker"}, {"components", {{{"type", "TrackerManager"}}}}});
    return {{"objects", objects}};
}
} // namespace game_test
