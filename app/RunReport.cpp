#include "app/RunReport.h"

#include "app/FrameStats.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/UserData.h"
#include "game/core/FSMManager.h"
#include "game/enemy/Enemy.h"
#include "game/painting/PaintTarget.h"
#include "game/weapons/Player.h"

namespace app
{
namespace
{
constexpr const char* c_GameScene = "Game";
// The stored preference of the level number, and its value when missing.
constexpr const char* c_LevelKey = "Level";
constexpr int c_DefaultLevel = 1;
} // namespace

RunReport::RunReport()
{
    m_SceneToken = engine::SceneManager::OnSceneLoaded().Subscribe([this](engine::Scene& _Scene) {
        if (_Scene.GetName() != c_GameScene)
            return;
        if (game::Enemy* enemy = game::Enemy::Instance())
        {
            m_Enemy = enemy;
            m_EnemyShotToken = enemy->onEnemyShoot.Subscribe([this](const glm::vec3&) { ++m_EnemyShots; });
        }
        if (game::Player* player = game::Player::Instance())
        {
            m_Player = player;
            m_PlayerShotToken = player->onPlayerEmitShoot.Subscribe([this] { ++m_PlayerShots; });
        }
        if (m_GameLoaded)
            return;
        m_GameLoaded = true;
        m_Level = engine::Prefs::GetInt(c_LevelKey, c_DefaultLevel);
    });
    m_PhaseToken = game::FSMManager::onGamePhaseChanged.Subscribe([this](game::GamePhase _Old, game::GamePhase _New) {
        m_Phases.push_back({engine::Time::GetFrameCount(), _Old, _New});
        if (_New == game::GamePhase::SUCCESS || _New == game::GamePhase::FAILURE)
        {
            m_Outcome = _New;
            m_PlayerScore = Velvik::PaintTarget::s_Scores.x;
            m_EnemyScore = Velvik::PaintTarget::s_Scores.y;
        }
    });
}

RunReport::~RunReport()
{
    engine::SceneManager::OnSceneLoaded().Unsubscribe(m_SceneToken);
    game::FSMManager::onGamePhaseChanged.Unsubscribe(m_PhaseToken);
    if (game::Enemy* enemy = m_Enemy.Get())
        enemy->onEnemyShoot.Unsubscribe(m_EnemyShotToken);
    if (game::Player* player = m_Player.Get())
        player->onPlayerEmitShoot.Unsubscribe(m_PlayerShotToken);
}

void RunReport::AddFrame(double _Milliseconds) { m_FrameMs.push_back(_Milliseconds); }

nlohmann::ordered_json RunReport::ToJson() const
{
    nlohmann::ordered_json phases = nlohmann::ordered_json::array();
    for (const PhaseChange& change : m_Phases)
        phases.push_back(nlohmann::ordered_json{{"frame", change.frame},
                          {"old", game::GamePhaseName(change.oldPhase)},
                          {"new", game::GamePhaseName(change.newPhase)}});
    const FrameStats stats = FrameStats::Of(m_FrameMs);
    // Without an outcome the scores are those of the last frame.
    const float player = m_Outcome ? m_PlayerScore : Velvik::PaintTarget::s_Scores.x;
    const float enemy = m_Outcome ? m_EnemyScore : Velvik::PaintTarget::s_Scores.y;
    return nlohmann::ordered_json{{"frames", GetFrames()},
            {"level", m_Level},
            {"phases", phases},
            {"outcome", m_Outcome ? nlohmann::ordered_json(game::GamePhaseName(*m_Outcome)) : nlohmann::ordered_json()},
            {"scores", {{"player", player}, {"enemy", enemy}}},
            {"shots", {{"player", m_PlayerShots}, {"enemy", m_EnemyShots}}},
            {"frame_ms", {{"median", stats.median}, {"p99", stats.p99}, {"max", stats.max}}}};
}

bool RunReport::Write(const std::filesystem::path& _Path, std::string& _Error) const
{
    if (!engine::UserData::WriteFileAtomically(_Path, ToJson().dump(2) + "\n"))
    {
        _Error = "cannot write the report " + _Path.string();
        return false;
    }
    return true;
}
} // namespace app
