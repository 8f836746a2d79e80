#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/bonuses/BonusType.h"
#include "game/core/GamePhase.h"
#include "game/projectiles/PaintTally.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game
{
class Enemy;
class Player;
} // namespace game

namespace app
{
// What a run did, written as one JSON object with --report. While it lives it listens to the
// scene loads (the stored level when "Game" is first loaded) and to the phase announcements.
class RunReport
{
public:
    struct PhaseChange
    {
        uint64_t frame;
        game::GamePhase oldPhase;
        game::GamePhase newPhase;
    };

    // One level from its GAME announcement to its end screen.
    struct LevelPlayed
    {
        // The stored level the scene was built for.
        int level;
        game::GamePhase outcome;
        // Game seconds from GAME to the outcome.
        double duration;
        float playerScore;
        float enemyScore;
        // Splat area the player laid with each kind of shot during the level.
        std::array<double, static_cast<size_t>(game::PaintTally::Source::COUNT)> playerPaint;
    };

    RunReport();
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // One frame ran; its work took _Milliseconds.
    void AddFrame(double _Milliseconds);

    int64_t GetFrames() const { return static_cast<int64_t>(m_FrameMs.size()); }
    // The stored level at the first load of "Game"; 1 until then.
    int GetLevel() const { return m_Level; }
    const std::vector<PhaseChange>& GetPhases() const { return m_Phases; }
    int64_t GetPlayerShots() const { return m_PlayerShots; }
    int64_t GetEnemyShots() const { return m_EnemyShots; }
    const std::vector<LevelPlayed>& GetLevelsPlayed() const { return m_LevelsPlayed; }

    // Per kind of bonus (BonusType order); sides are paint channels, 0 the player and 1 the enemy.
    using BonusCounts = std::array<int64_t, game::c_BonusTypeCount>;
    const BonusCounts& GetBonusesSpawned() const { return m_BonusesSpawned; }
    const BonusCounts& GetBonusesCollected(int _Side) const { return m_BonusesCollected[_Side == 0 ? 0 : 1]; }
    int64_t GetAirStrikes(int _Side) const { return m_AirStrikes[_Side == 0 ? 0 : 1]; }

    // Keys in the documented order: frames, level, phases, outcome, scores, shots, bonuses, frame_ms,
    // then levels, one entry per level played to its end.
    nlohmann::ordered_json ToJson() const;
    // Written atomically; false with _Error when it cannot be.
    bool Write(const std::filesystem::path& _Path, std::string& _Error) const;

private:
    engine::Subscription m_SceneSubscription;
    engine::Subscription m_PhaseSubscription;
    bool m_GameLoaded = false;
    int m_Level = 1;
    std::vector<PhaseChange> m_Phases;
    std::vector<double> m_FrameMs;
    // The last SUCCESS or FAILURE announced and the coverage at that moment.
    std::optional<game::GamePhase> m_Outcome;
    float m_PlayerScore = 0.0f;
    float m_EnemyScore = 0.0f;
    // Shots of every scene of the run: each load of "Game" brings a new player and enemy.
    int64_t m_PlayerShots = 0;
    int64_t m_EnemyShots = 0;
    std::vector<LevelPlayed> m_LevelsPlayed;
    // The level being played: its stored number, and when GAME came with the tally at that time.
    int m_SceneLevel = 1;
    bool m_InRound = false;
    double m_RoundStart = 0.0;
    std::array<double, static_cast<size_t>(game::PaintTally::Source::COUNT)> m_PaintAtStart{};
    BonusCounts m_BonusesSpawned{};
    std::array<BonusCounts, 2> m_BonusesCollected{};
    std::array<int64_t, 2> m_AirStrikes{};
    int64_t m_AirStrikeBombs = 0;
    engine::Subscription m_SpawnSubscription;
    engine::Subscription m_CollectSubscription;
    engine::Subscription m_StrikeSubscription;
    engine::Subscription m_StrikeBombSubscription;
    // Each expires with the player or enemy it listens to; a new one replaces it.
    engine::Subscription m_EnemyShotSubscription;
    engine::Subscription m_PlayerShotSubscription;
};
} // namespace app
