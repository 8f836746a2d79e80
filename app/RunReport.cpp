/*
 * Collects the figures of a run through event subscriptions and turns them into one JSON object.
 * The constructor subscribes, so the report has to exist before the first scene loads, as
 * GameRunner arranges. Each load of the game scene hooks the shot counters to the current enemy
 * and player; phase changes then open and close a round, whose result joins the list of levels.
 * Frame durations come in through AddFrame. ToJson changes nothing and can be called at any time,
 * and Write stores its text.
 */
#include "app/RunReport.h"

#include "app/FrameStats.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/UserData.h"
#include "game/bonuses/Bonus.h"
#include "game/bonuses/BonusManager.h"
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
// Sizes the paint arrays; the loops below cast 0 up to this count back to Source, so the
// enumerators must run from 0 without gaps.
constexpr size_t c_Sources = static_cast<size_t>(game::PaintTally::Source::COUNT);

// Snapshot of the tally for channel 0, the player. The phase handler takes one at each end of a
// round and keeps the difference.
std::array<double, c_Sources> PlayerPaint()
{
    std::array<double, c_Sources> paint{};
    for (size_t i = 0; i < c_Sources; ++i)
        paint[i] = game::PaintTally::Get(static_cast<game::PaintTally::Source>(i), 0);
    return paint;
}

// A type outside the enum's range counts as kind 0, so the result can index a BonusCounts array
// without a further check.
size_t KindIndex(game::BonusType _Type)
{
    const int index = static_cast<int>(_Type);
    return static_cast<size_t>(index >= 0 && index < game::c_BonusTypeCount ? index : 0);
}
// Every channel but 0 counts as the enemy: 0 gives 0, while 1 and 2 both give 1.
size_t SideIndex(int _Channel) { return _Channel == 0 ? 0 : 1; }

// Kinds with a count of zero are written too, so the object has the same keys in every report.
nlohmann::ordered_json ByKind(const RunReport::BonusCounts& _Counts)
{
    nlohmann::ordered_json json;
    for (int kind = 0; kind < game::c_BonusTypeCount; ++kind)
        json[game::BonusTypeName(static_cast<game::BonusType>(kind))] = _Counts[static_cast<size_t>(kind)];
    return json;
}
} // namespace

RunReport::RunReport()
{
    // The callbacks capture this, so the report must stay at one address while they are
    // subscribed.
    m_SceneSubscription = engine::SceneManager::OnSceneLoaded().Listen([this](engine::Scene& _Scene) {
        if (_Scene.GetName() != c_GameScene)
            return;
        // Assigning the member drops the subscription to the previous scene's enemy; the counter
        // itself runs on.
        if (game::Enemy* enemy = game::Enemy::Instance())
            m_EnemyShotSubscription = enemy->onEnemyShoot.Listen([this](const glm::vec3&) { ++m_EnemyShots; });
        if (game::Player* player = game::Player::Instance())
            m_PlayerShotSubscription = player->onPlayerEmitShoot.Listen([this] { ++m_PlayerShots; });
        // Read at every load and kept for the round, so a preference changed during play does not
        // alter the level recorded with the outcome.
        m_SceneLevel = engine::Prefs::GetInt(c_LevelKey, c_DefaultLevel);
        // A reload in the middle of a level ends it without an outcome: it is not listed.
        m_InRound = false;
        if (m_GameLoaded)
            return;
        // Only the first load sets m_Level: a run that loads level 3 and then 4 reports level 3 at
        // the top, and 3 and 4 in its list of levels.
        m_GameLoaded = true;
        m_Level = m_SceneLevel;
    });
    m_PhaseSubscription = game::FSMManager::onGamePhaseChanged.Listen([this](game::GamePhase _Old, game::GamePhase _New) {
        // Every announcement is recorded, repeated ones included; the round logic below filters
        // for itself.
        m_Phases.push_back({engine::Time::GetFrameCount(), _Old, _New});
        // A repeated GAME does not restart the level's clock.
        if (_New == game::GamePhase::GAME && !m_InRound)
        {
            m_InRound = true;
            m_RoundStart = engine::Time::GetTime();
            m_PaintAtStart = PlayerPaint();
        }
        if (_New == game::GamePhase::SUCCESS || _New == game::GamePhase::FAILURE)
        {
            // A later outcome overwrites this one, and it is taken even outside a round; the list
            // of levels grows only when a round was open.
            m_Outcome = _New;
            m_PlayerScore = Velvik::PaintTarget::s_Scores.x;
            m_EnemyScore = Velvik::PaintTarget::s_Scores.y;
            if (m_InRound)
            {
                // Closing the round keeps a second outcome without a new GAME from listing the
                // level twice.
                m_InRound = false;
                LevelPlayed played{m_SceneLevel, _New, engine::Time::GetTime() - m_RoundStart,
                                   m_PlayerScore, m_EnemyScore, PlayerPaint()};
                // The tally is not reset here, so the level's share is a difference: 40 at GAME
                // and 100 at the outcome leave 60.
                for (size_t i = 0; i < c_Sources; ++i)
                    played.playerPaint[i] -= m_PaintAtStart[i];
                m_LevelsPlayed.push_back(played);
            }
        }
    });
    m_SpawnSubscription = game::BonusManager::onBonusSpawned.Listen(
        [this](game::BonusType _Type) { ++m_BonusesSpawned[KindIndex(_Type)]; });
    m_CollectSubscription = game::Bonus::onBonusCollected.Listen(
        [this](game::BonusType _Type, int _Channel) { ++m_BonusesCollected[SideIndex(_Channel)][KindIndex(_Type)]; });
    m_StrikeSubscription = game::BonusManager::onAirStrikeStarted.Listen([this](int _Channel) { ++m_AirStrikes[SideIndex(_Channel)]; });
    // Bombs are counted for both sides together, unlike the strikes that drop them.
    m_StrikeBombSubscription = game::BonusManager::onAirStrikeDropped.Listen([this](int) { ++m_AirStrikeBombs; });
}

RunReport::~RunReport() = default;

// Every duration is kept, since the median and the percentile need the whole set; the size of the
// list is also the frame count.
void RunReport::AddFrame(double _Milliseconds) { m_FrameMs.push_back(_Milliseconds); }

nlohmann::ordered_json RunReport::ToJson() const
{
    // Created as an array so that a run without phase changes writes [] and not null.
    nlohmann::ordered_json phases = nlohmann::ordered_json::array();
    for (const PhaseChange& change : m_Phases)
        phases.push_back(nlohmann::ordered_json{{"frame", change.frame},
                          {"old", game::GamePhaseName(change.oldPhase)},
                          {"new", game::GamePhaseName(change.newPhase)}});
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelPlayed& played : m_LevelsPlayed)
    {
        // Each kind's share of the player's splat area; all zero when the player laid none.
        double total = 0.0;
        for (double area : played.playerPaint)
            total += area;
        nlohmann::ordered_json painted = nlohmann::ordered_json::object();
        // Areas of 30 and 10 become 0.75 and 0.25; the test on total avoids dividing by zero.
        for (size_t i = 0; i < c_Sources; ++i)
            painted[game::PaintTally::Name(static_cast<game::PaintTally::Source>(i))] =
                total > 0.0 ? played.playerPaint[i] / total : 0.0;
        levels.push_back(nlohmann::ordered_json{
            {"level", played.level},
            {"outcome", game::GamePhaseName(played.outcome)},
            {"duration", played.duration},
            {"scores", {{"player", played.playerScore}, {"enemy", played.enemyScore}}},
            {"painted", painted}});
    }
    // Of takes its vector by value, so m_FrameMs stays as it was recorded.
    const FrameStats stats = FrameStats::Of(m_FrameMs);
    // Without an outcome the scores are those of the last frame.
    const float player = m_Outcome ? m_PlayerScore : Velvik::PaintTarget::s_Scores.x;
    const float enemy = m_Outcome ? m_EnemyScore : Velvik::PaintTarget::s_Scores.y;
    // A default-constructed JSON value is null, which is what "outcome" holds when no level ended.
    return nlohmann::ordered_json{{"frames", GetFrames()},
            {"level", m_Level},
            {"phases", phases},
            {"outcome", m_Outcome ? nlohmann::ordered_json(game::GamePhaseName(*m_Outcome)) : nlohmann::ordered_json()},
            {"scores", {{"player", player}, {"enemy", enemy}}},
            {"shots", {{"player", m_PlayerShots}, {"enemy", m_EnemyShots}}},
            {"bonuses",
             {{"spawned", ByKind(m_BonusesSpawned)},
              {"collected", {{"player", ByKind(m_BonusesCollected[0])}, {"enemy", ByKind(m_BonusesCollected[1])}}},
              {"air_strikes", {{"player", m_AirStrikes[0]}, {"enemy", m_AirStrikes[1]}, {"bombs", m_AirStrikeBombs}}}}},
            {"frame_ms", {{"median", stats.median}, {"p99", stats.p99}, {"max", stats.max}}},
            {"levels", levels}};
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
