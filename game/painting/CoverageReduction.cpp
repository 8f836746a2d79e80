#include "game/painting/CoverageReduction.h"

#include "engine/render/AsyncReadback.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace Velvik
{
CoverageReduction::CoverageReduction() = default;
CoverageReduction::~CoverageReduction() = default;

bool CoverageReduction::HasFreeSlot() const
{
    return std::any_of(std::begin(m_Slots), std::end(m_Slots), [](const Slot& _Slot) { return !_Slot.busy; });
}

bool CoverageReduction::IsIdle() const
{
    return std::none_of(std::begin(m_Slots), std::end(m_Slots), [](const Slot& _Slot) { return _Slot.busy; });
}

engine::RenderTexture& CoverageReduction::CountImage(int _Edge)
{
    std::unique_ptr<engine::RenderTexture>& image = m_CountImages[_Edge];
    if (!image)
        image = std::make_unique<engine::RenderTexture>(_Edge, _Edge, engine::RenderTextureFormat::RGBA32F);
    return *image;
}

bool CoverageReduction::Submit(uint64_t _Key, const engine::RenderTexture& _Paint, engine::Material& _Blit)
{
    Slot* slot = std::find_if(std::begin(m_Slots), std::end(m_Slots), [](const Slot& _Slot) { return !_Slot.busy; });
    if (slot == std::end(m_Slots))
        return false;
    if (!slot->sums)
    {
        slot->sums =
            std::make_unique<engine::RenderTexture>(c_SumEdge, c_SumEdge, engine::RenderTextureFormat::RGBA32F);
        slot->readback = std::make_unique<engine::AsyncReadback>();
    }
    if (!m_SumMaterial)
        m_SumMaterial = std::make_unique<engine::Material>("Hidden/PaintBlit");

    // Paint textures are powers of two from 32 texels: both steps divide evenly.
    const int edge = std::min(_Paint.GetWidth(), c_CountEdge);
    engine::RenderTexture& counts = CountImage(edge);
    _Blit.SetInt("_CountBlock", _Paint.GetWidth() / edge);
    engine::Graphics::Blit(&_Paint, &counts, _Blit, 3);
    m_SumMaterial->SetInt("_CountBlock", edge / c_SumEdge);
    engine::Graphics::Blit(&counts, slot->sums.get(), *m_SumMaterial, 5);
    slot->readback->Start(*slot->sums);
    slot->key = _Key;
    slot->order = ++m_Submitted;
    slot->busy = true;
    return true;
}

void CoverageReduction::Collect(std::vector<Result>& _Results)
{
    for (;;)
    {
        Slot* oldest = nullptr;
        for (Slot& slot : m_Slots)
            if (slot.busy && (!oldest || slot.order < oldest->order))
                oldest = &slot;
        // In order: a later count never overtakes an earlier one of the same target.
        if (!oldest)
            return;
        if (!oldest->readback->TryTake(m_Texels))
        {
            // Still on its way; or lost (the buffer could not be mapped), and then dropped.
            if (oldest->readback->IsPending())
                return;
            oldest->busy = false;
            continue;
        }
        oldest->busy = false;
        Result result;
        result.key = oldest->key;
        for (const glm::vec4& texel : m_Texels)
            result.counts += texel;
        _Results.push_back(result);
    }
}

void CoverageReduction::Cancel()
{
    for (Slot& slot : m_Slots)
    {
        if (slot.readback)
            slot.readback->Cancel();
        slot.busy = false;
    }
}
} // namespace Velvik
