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
    return std::any_of(std::begin(m_Slots), std::end(m_Slots),
                       [](const Slot& _Slot) { return _Slot.stage == Stage::FREE; });
}

bool CoverageReduction::IsIdle() const
{
    return std::all_of(std::begin(m_Slots), std::end(m_Slots),
                       [](const Slot& _Slot) { return _Slot.stage == Stage::FREE; });
}

bool CoverageReduction::Submit(uint64_t _Key, std::shared_ptr<const engine::RenderTexture> _Paint,
                               std::shared_ptr<const engine::RenderTexture> _Surface, bool _DrawnNow)
{
    Slot* slot = std::find_if(std::begin(m_Slots), std::end(m_Slots),
                              [](const Slot& _Slot) { return _Slot.stage == Stage::FREE; });
    if (slot == std::end(m_Slots))
        return false;
    slot->key = _Key;
    slot->order = ++m_Asked;
    slot->paint = std::move(_Paint);
    slot->surface = std::move(_Surface);
    slot->stage = Stage::WAITING;
    if (!_DrawnNow)
        Send(*slot);
    return true;
}

void CoverageReduction::Send(Slot& _Slot)
{
    const int edge = _Slot.paint->GetWidth();
    if (!_Slot.counts || _Slot.counts->GetWidth() != edge)
        _Slot.counts = std::make_unique<engine::RenderTexture>(edge, c_Stretches, engine::RenderTextureFormat::RGBA32F);
    if (!_Slot.readback)
        _Slot.readback = std::make_unique<engine::AsyncReadback>();
    if (!_Slot.blit)
        _Slot.blit = std::make_unique<engine::Material>("Hidden/PaintBlit");
    _Slot.blit->SetTexture("_SurfaceTex", std::const_pointer_cast<engine::RenderTexture>(_Slot.surface));
    // Paint textures are square powers of two from 32 texels: the stretches divide them evenly.
    _Slot.blit->SetInt("_CountBlock", _Slot.paint->GetHeight() / c_Stretches);
    engine::Graphics::Blit(_Slot.paint.get(), _Slot.counts.get(), *_Slot.blit, 3);
    _Slot.readback->Start(*_Slot.counts);
    _Slot.paint.reset();
    _Slot.surface.reset();
    _Slot.stage = Stage::SENT;
}

void CoverageReduction::Advance(std::vector<Result>& _Results)
{
    // Those that waited a frame go now; whatever they read was finished last frame.
    for (Slot& slot : m_Slots)
        if (slot.stage == Stage::WAITING)
            Send(slot);
    for (;;)
    {
        Slot* oldest = nullptr;
        for (Slot& slot : m_Slots)
            if (slot.stage == Stage::SENT && (!oldest || slot.order < oldest->order))
                oldest = &slot;
        if (!oldest)
            return;
        // In order: a later count of a target never overtakes an earlier one.
        if (!oldest->readback->TryTake(m_Texels))
        {
            // Still on its way; or lost (the buffer could not be mapped), and then dropped.
            if (oldest->readback->IsPending())
                return;
            oldest->stage = Stage::FREE;
            continue;
        }
        oldest->stage = Stage::FREE;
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
        slot.paint.reset();
        slot.surface.reset();
        slot.stage = Stage::FREE;
    }
}
} // namespace Velvik
