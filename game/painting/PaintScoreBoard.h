#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/painting/CoverageReduction.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Scene;
}

namespace Velvik
{
class PaintTarget;

// The painting state of one scene: every target's coverage (kept by tile, so a refresh counts
// only the tiles painted since the last one), the queue of targets waiting for a refresh, and the
// GPU scratch of the refresh. It lives on a hidden object of the scene, so it
// goes (GPU objects included) with the scene, before the GL context, and a new scene starts clean.
// It publishes the mean over its targets in PaintTarget::s_Scores.
class PaintScoreBoard : public engine::Component
{
public:
    PaintScoreBoard();
    ~PaintScoreBoard() override;

    // The board of _Scene, made on a hidden object "PaintScores" when the scene has none yet.
    static PaintScoreBoard& Get(engine::Scene& _Scene);
    // The board made last that still lives, or none.
    static PaintScoreBoard* Find();

    void Awake() override;
    void OnDestroy() override;

    // A target starts (valid or not) with the score (0, 0, 0, 0).
    void Register(uint64_t _TargetId);
    // A destroyed target leaves the mean (republished at the next refresh step).
    void Forget(uint64_t _TargetId);
    // Joins the refresh queue unless already in it.
    void Enqueue(PaintTarget& _Target);

    // One step of the refresh routine: takes the counts that have arrived, publishes the mean, and
    // sends at most one queued valid target to be counted.
    void Step();
    // Forgets every score and queued target, drops the counts in flight, publishes zero.
    void Clear();
    // Releases the GPU scratch (made again by the next refresh); counts in flight are dropped.
    void ReleaseScratch();
    // Nothing waits in the queue or on the GPU.
    bool IsSettled() const;
    bool HasScratch() const { return m_Reduction != nullptr; }

    const std::map<uint64_t, glm::vec4>& GetTargetScores() const { return m_TargetScores; }
    // Texels read back for the last count that came back (benchmarks and tests).
    size_t GetLastCountTexels() const;
    const std::deque<engine::Ref<PaintTarget>>& GetRefreshQueue() const { return m_RefreshQueue; }

private:
    // A target's covered texels by tile, as far as the counts that came back tell.
    struct TargetCounts
    {
        engine::Ref<PaintTarget> target;
        int tilesPerSide = 0;
        std::vector<glm::uvec4> tiles;
        glm::uvec4 total{0u};
        // What the counts are divided by: the target's surface in texels.
        float divisor = 1.0f;
        // Raised when the paint is cleared: counts asked for before then are dropped.
        uint32_t epoch = 0;
        // The next count takes every tile (the counts are unknown).
        bool whole = true;
    };

    void Apply(const CoverageReduction::Result& _Result);
    void Publish();

    // Coverage per channel of every registered target, by the target's instance id (ids are never
    // reused, unlike addresses of destroyed targets).
    std::map<uint64_t, glm::vec4> m_TargetScores;
    // Targets whose paint changed since their last refresh, in the order of their first splat.
    std::deque<engine::Ref<PaintTarget>> m_RefreshQueue;
    std::map<uint64_t, TargetCounts> m_Counts;
    std::vector<int> m_Changed;
    std::unique_ptr<CoverageReduction> m_Reduction;
    bool m_MeanStale = false;

    static inline engine::Ref<PaintScoreBoard> s_Current;
};
} // namespace Velvik
