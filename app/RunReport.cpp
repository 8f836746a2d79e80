#include "app/RunReport.h"

#include "app/FrameStats.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/UserData.h"
#include "game/core/FSMManager.h"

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
        if (m_GameLoaded || _Scene.GetName() != c_GameScene)
            return;
        m_GameLoaded = true;
        m_Level = engine::Prefs::GetInt(c_LevelKey, c_DefaultLevel);
    });
    m_PhaseToken = game::FSMManager::onGamePhaseChanged.Subscribe([this](game::GamePhase _Old, game::GamePhase _New) {
        m_Phases.push_back({engine::Time::GetFrameCount(), _Old, _New});
    });
}

RunReport::~RunReport()
{
    engine::SceneManager::OnSceneLoaded().Unsubscribe(m_SceneToken);
    game::FSMManager::onGamePhaseChanged.Unsubscribe(m_PhaseToken);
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
    // Outcome, scores and shots keep their zero values until the gameplay that sets them exists.
    return nlohmann::ordered_json{{"frames", GetFrames()},
            {"level", m_Level},
            {"phases", phases},
            {"outcome", nullptr},
            {"scores", {{"player", 0.0}, {"enemy", 0.0}}},
            {"shots", {{"player", 0}, {"enemy", 0}}},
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
