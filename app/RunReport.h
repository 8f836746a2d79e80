#pragma once

#include "engine/core/Event.h"
#include "game/core/GamePhase.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

    // Keys in the documented order: frames, level, phases, outcome, scores, shots, frame_ms.
    nlohmann::ordered_json ToJson() const;
    // Written atomically; false with _Error when it cannot be.
    bool Write(const std::filesystem::path& _Path, std::string& _Error) const;

private:
    engine::EventToken m_SceneToken = 0;
    engine::EventToken m_PhaseToken = 0;
    bool m_GameLoaded = false;
    int m_Level = 1;
    std::vector<PhaseChange> m_Phases;
    std::vector<double> m_FrameMs;
};
} // namespace app
