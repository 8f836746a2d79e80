#include "game/painting/PaintScoreBoard.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/RenderTexture.h"
#include "game/painting/CoverageReduction.h"
#include "game/painting/PaintTarget.h"

#include <limits>
#include <vector>

namespace Velvik
{
PaintScoreBoard::PaintScoreBoard() = default;
PaintScoreBoard::~PaintScoreBoard() = default;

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

void PaintScoreBoard::Forget(uint64_t _TargetId)
{
    if (m_TargetScores.erase(_TargetId))
        m_MeanStale = true;
    m_Divisors.erase(_TargetId);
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
        m_Reduction->Advance(results);
        for (const CoverageReduction::Result& result : results)
        {
            const auto divisor = m_Divisors.find(result.key);
            const auto score = m_TargetScores.find(result.key);
            // A target forgotten (destroyed, or scores cleared) while it was counted stays out.
            if (divisor == m_Divisors.end() || score == m_TargetScores.end())
                continue;
            score->second = result.counts / divisor->second;
            m_MeanStale = true;
        }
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
        const float divisor = target->m_ColorableSurface * size * size;
        if (!(target->m_ColorableSurface * 16.0f > std::numeric_limits<float>::denorm_min()))
        {
            engine::Log::Warning("MaxColorable surface is zero on " + target->GetGameObject().GetName());
            Publish();
            return;
        }
        // The texture the last batch wrote holds the latest paint; the other one lags a batch.
        std::shared_ptr<const engine::RenderTexture> latest = target->evenFrame ? target->splatTexAlt : target->splatTex;
        m_Divisors[target->GetInstanceId()] = divisor;
        m_Reduction->Submit(target->GetInstanceId(), std::move(latest), target->GetSurfaceMask(),
                            target->GetLastDrawFrame() == engine::Time::GetFrameCount());
        return;
    }
}

void PaintScoreBoard::Publish()
{
    m_MeanStale = false;
    glm::vec4 total(0.0f);
    for (const auto& [id, score] : m_TargetScores)
        total += score;
    PaintTarget::s_Scores =
        m_TargetScores.empty() ? glm::vec4(0.0f) : total / static_cast<float>(m_TargetScores.size());
}

void PaintScoreBoard::Clear()
{
    m_TargetScores.clear();
    m_RefreshQueue.clear();
    m_Divisors.clear();
    if (m_Reduction)
        m_Reduction->Cancel();
    m_MeanStale = false;
    PaintTarget::s_Scores = glm::vec4(0.0f);
}

void PaintScoreBoard::ReleaseScratch()
{
    m_Reduction.reset();
    m_Divisors.clear();
}

bool PaintScoreBoard::IsSettled() const
{
    return m_RefreshQueue.empty() && (!m_Reduction || m_Reduction->IsIdle());
}
} // namespace Velvik
