#pragma once

#include "TempFolder.h"
#include "TestScene.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace game_test
{
// A game scene of the spine's managers over a temporary asset folder (level and player templates)
// and a temporary user data folder (the stored level), both in a folder of this kit's own.
class GameSceneKit
{
public:
    struct LevelSpec
    {
        std::string name;
        float dist = 10.0f;
        float duration = 20.0f;
        float shootRadius = 3.0f;
        float coverPercent = 50.0f;
        // Where the centre object stands inside the level.
        std::vector<float> center{0.0f, 0.0f, 0.0f};
    };

    GameSceneKit();
    ~GameSceneKit();
    GameSceneKit(const GameSceneKit&) = delete;
    GameSceneKit& operator=(const GameSceneKit&) = delete;

    void WriteFile(const std::string& _RelativePath, const nlohmann::json& _Content) const;
    // templates/levels/<name>.json: a root carrying Level, with a child "Center".
    void WriteLevel(const LevelSpec& _Spec) const;
    // Stores the level number; none removes the key.
    static void StoreLevel(int _Level);
    static void ClearStoredLevel();

    struct SceneSpec
    {
        std::vector<std::string> levels;
        // The player template (an object); written to templates/Player.json.
        nlohmann::json player = {{"name", "Player"}, {"components", {{{"type", "Player"}}}}};
        float cameraHeight = 8.0f;
        nlohmann::json camera = nlohmann::json::object();
        float enemyHeight = 6.0f;
        nlohmann::json enemy = nlohmann::json::object();
        bool tracker = true;
        bool hud = true;
    };
    // FSMManager, SaveManager, GameManager, MainCamera, Enemy (with a "Helico" child), a HUD of
    // two bars, a TrackerManager.
    nlohmann::json Scene(const SceneSpec& _Spec) const;

    const std::filesystem::path& Root() const { return m_Root; }

private:
    engine_test::TempFolder m_Folder;
    std::filesystem::path m_Root;
    std::filesystem::path m_Data;
};
} // namespace game_test
