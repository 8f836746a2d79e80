/*
 * Turns per-tile texel counts into a coverage score for each target and publishes the mean of
 * those scores. Painted targets join a queue; Step first takes in finished counts, then sends the
 * next target's changed tiles to the CoverageReduction, whose results reach Apply in a later Step.
 * Each request carries the target's id and epoch, which must still match when its result returns.
 */
#include "game/painting/PaintScoreBoard.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/painting/CoverageReduction.h"
#include "game/painting/PaintTarget.h"

#include <limits>
#include <vector>

namespace Velvik
{
PaintScoreBoard::PaintScoreBoard() = default;
PaintScoreBoard::~PaintScoreBoard() = default;

// The cached board is used only if it belongs to _Scene. A newly made board is not cached here but
// by its own Awake.
PaintScoreBoard& PaintScoreBoard::Get(engine::Scene& _Scene)
{
    PaintScoreBoard* current = s_Current.Get();
    if (current && &current->GetGameObject().GetScene() == &_Scene)
        return *current;
    if (PaintScoreBoard* found = _Scene.FindComponent<PaintScoreBoard>(true))
    {
        s_Current = found;
        return *found;
    }
    return *_Scene.CreateObject("PaintScores").AddComponent<PaintScoreBoard>();
}

// Never creates a board, so a target being destroyed can call it without adding an object to its
// scene.
PaintScoreBoard* PaintScoreBoard::Find()
{
    if (PaintScoreBoard* current = s_Current.Get())
        return current;
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    PaintScoreBoard* found = scene ? scene->FindComponent<PaintScoreBoard>(true) : nullptr;
    s_Current = found;
    return found;
}

void PaintScoreBoard::Awake()
{
    s_Current = this;
    // A new scene's painting starts from nothing.
    PaintTarget::s_Scores = glm::vec4(0.0f);
}

void PaintScoreBoard::OnDestroy()
{
    // The published mean stays as it was: a run's report reads it after the scene has gone.
    m_Reduction.reset();
}

void PaintScoreBoard::Register(uint64_t _TargetId)
{
    m_TargetScores[_TargetId] = glm::vec4(0.0f);
}

// A queue entry may stay behind, as Step drops dead targets. A count still in flight finds no
// entry in m_Counts and is ignored by Apply.
void PaintScoreBoard::Forget(uint64_t _TargetId)
{
    if (m_TargetScores.erase(_TargetId))
        m_MeanStale = true;
    m_Counts.erase(_TargetId);
}

void PaintScoreBoard::Enqueue(PaintTarget& _Target)
{
    for (const engine::Ref<PaintTarget>& waiting : m_RefreshQueue)
        if (waiting.Get() == &_Target)
            return;
    m_RefreshQueue.emplace_back(&_Target);
}

void PaintScoreBoard::Step()
{
    if (m_Reduction)
    {
        std::vector<CoverageReduction::Result> results;
        // Taking results first frees their slots, so a target can be sent in this same step.
        m_Reduction->Advance(results);
        for (const CoverageReduction::Result& result : results)
            Apply(result);
    }
    if (m_MeanStale)
        Publish();

    while (!m_RefreshQueue.empty())
    {
        PaintTarget* target = m_RefreshQueue.front().Get();
        // Invalid (or destroyed) targets are dropped without using up the frame.
        if (!target || !target->validTarget || !target->splatTex)
        {
            m_RefreshQueue.pop_front();
            continue;
        }
        if (!m_Reduction)
            m_Reduction = std::make_unique<CoverageReduction>();
        // Every slot still on its way: the target keeps its place for the next frame.
        if (!m_Reduction->HasFreeSlot())
            return;
        m_RefreshQueue.pop_front();
        const float size = static_cast<float>(target->paintTextureSize);
        // Guards the division in Apply. Written as a negated comparison so that NaN is caught as
        // well as zero.
        if (!(target->m_ColorableSurface * 16.0f > std::numeric_limits<float>::denorm_min()))
        {
            engine::Log::Warning("MaxColorable surface is zero on " + target->GetGameObject().GetName());
            Publish();
            return;
        }
        const uint64_t id = target->GetInstanceId();
        TargetCounts& counts = m_Counts[id];
        counts.target = target;
        // For example, a surface share of 0.5 on a 128 texture gives 0.5 * 128 * 128 = 8192
        // texels; 2048 covered texels then score 0.25.
        counts.divisor = target->m_ColorableSurface * size * size;
        const bool cleared = target->TakeCoverageChanges(m_Changed);
        const int tiles = target->GetTiles().GetTilesPerSide();
        if (cleared || counts.tilesPerSide != tiles)
        {
            // Cleared: every tile is bare. Otherwise (first seen, or a new size) nothing is known.
            counts.tilesPerSide = tiles;
            counts.tiles.assign(static_cast<size_t>(tiles * tiles), glm::uvec4(0u));
            counts.total = glm::uvec4(0u);
            counts.whole = !cleared;
            // Results in flight describe the old paint or index the old grid, so both cases must
            // outdate them.
            ++counts.epoch;
            const auto score = m_TargetScores.find(id);
            if (cleared && score != m_TargetScores.end())
            {
                score->second = glm::vec4(0.0f);
                m_MeanStale = true;
            }
        }
        if (counts.whole)
        {
            // Lists the tiles in ascending order, which Submit relies on when it joins neighbours
            // into runs.
            m_Changed.resize(counts.tiles.size());
            for (size_t tile = 0; tile < m_Changed.size(); ++tile)
                m_Changed[tile] = static_cast<int>(tile);
            counts.whole = false;
        }
        // Nothing to count (a batch that reached no tile, or only a clear): the next may go.
        if (m_Changed.empty())
        {
            if (m_MeanStale)
                Publish();
            continue;
        }
        // m_Changed is reused for the next target, so a refused list is not kept and the target's
        // next refresh must take every tile.
        if (!m_Reduction->Submit(id, counts.epoch, *target, m_Changed))
            counts.whole = true;
        if (m_MeanStale)
            Publish();
        return;
    }
}

void PaintScoreBoard::Apply(const CoverageReduction::Result& _Result)
{
    const auto found = m_Counts.find(_Result.key);
    // A target forgotten (destroyed, or scores cleared), or cleared, while it was counted: the
    // count is of paint that is no more.
    if (found == m_Counts.end() || found->second.epoch != _Result.epoch)
        return;
    TargetCounts& counts = found->second;
    // The tiles of a lost read were already taken off the changed list, so all are counted again.
    if (_Result.lost)
    {
        counts.whole = true;
        if (PaintTarget* target = counts.target.Get())
            Enqueue(*target);
        return;
    }
    for (size_t i = 0; i < _Result.tiles.size() && i < _Result.counts.size(); ++i)
    {
        if (_Result.tiles[i] < 0 || static_cast<size_t>(_Result.tiles[i]) >= counts.tiles.size())
            continue;
        glm::uvec4& tile = counts.tiles[static_cast<size_t>(_Result.tiles[i])];
        // The total always includes the tile's old count, so taking that off first cannot wrap
        // below zero: 100 - 30 + 50 = 120.
        counts.total = counts.total - tile + _Result.counts[i];
        tile = _Result.counts[i];
    }
    const auto score = m_TargetScores.find(_Result.key);
    if (score == m_TargetScores.end())
        return;
    score->second = glm::vec4(counts.total) / counts.divisor;
    // Only marked here, so several results in one Step cost a single Publish.
    m_MeanStale = true;
}

size_t PaintScoreBoard::GetLastCountTexels() const
{
    return m_Reduction ? m_Reduction->GetLastTexels() : 0u;
}

// Each target weighs the same whatever its size, and registered targets that are never counted
// weigh in as zero: scores of 0.5 and 0 publish 0.25.
void PaintScoreBoard::Publish()
{
    m_MeanStale = false;
    glm::vec4 total(0.0f);
    for (const auto& [id, score] : m_TargetScores)
        total += score;
    PaintTarget::s_Scores =
        m_TargetScores.empty() ? glm::vec4(0.0f) : total / static_cast<float>(m_TargetScores.size());
}

// Targets must Register again before they score, since Apply skips ids without a score. The
// reduction is cancelled rather than released, so its readback objects can be reused.
void PaintScoreBoard::Clear()
{
    m_TargetScores.clear();
    m_RefreshQueue.clear();
    m_Counts.clear();
    if (m_Reduction)
        m_Reduction->Cancel();
    m_MeanStale = false;
    PaintTarget::s_Scores = glm::vec4(0.0f);
}

// Scores and queue stay. Both members must go together: a new m_Counts entry restarts its epoch at
// zero, so an old result could otherwise match it.
void PaintScoreBoard::ReleaseScratch()
{
    m_Reduction.reset();
    // The counts in flight are lost: the next refresh of each target counts all of it.
    m_Counts.clear();
}

// Does not look at m_MeanStale: after a Forget the board can be settled while the mean still
// awaits the next Step.
bool PaintScoreBoard::IsSettled() const
{
    return m_RefreshQueue.empty() && (!m_Reduction || m_Reduction->IsIdle());
}
} // namespace Velvik
