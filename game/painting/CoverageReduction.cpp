#include "game/painting/CoverageReduction.h"

#include "engine/render/RenderTexture.h"
#include "game/painting/CoverageCount.h"
#include "game/painting/PaintTarget.h"

#include <algorithm>
#include <cstring>

namespace Velvik
{
namespace
{
// Fences in flight at most; past that the count waits for older ones to pass.
constexpr size_t c_MaxMarks = 16;

} // namespace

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

bool CoverageReduction::Submit(uint64_t _Key, uint32_t _Epoch, PaintTarget& _Target, const std::vector<int>& _Tiles)
{
    Slot* slot = std::find_if(std::begin(m_Slots), std::end(m_Slots),
                              [](const Slot& _Slot) { return _Slot.stage == Stage::FREE; });
    if (slot == std::end(m_Slots))
        return false;
    const SplatTiles& layout = _Target.GetTiles();
    const int tiles = layout.GetTilesPerSide();
    // Tiles are whole runs at every paint texture size (32 texels and up).
    if (layout.GetTileSize() != CoverageCount::c_Run || !_Target.GetSurfaceTexels())
        return false;
    slot->key = _Key;
    slot->epoch = _Epoch;
    slot->order = ++m_Asked;
    slot->target = &_Target;
    slot->since = _Target.GetWriteSerial(_Target.GetLatestPaint());
    slot->edge = static_cast<int>(_Target.paintTextureSize);
    slot->tileSize = layout.GetTileSize();
    slot->surface = _Target.GetSurfaceTexels();

    // Runs of changed tiles along each row; a run that repeats the one right below it extends
    // it, so a large change reads as a few rectangles.
    slot->rects.clear();
    std::vector<size_t> below;
    std::vector<size_t> current;
    size_t at = 0;
    for (int y = 0; y < tiles; ++y)
    {
        current.clear();
        size_t next = 0;
        while (at < _Tiles.size() && _Tiles[at] < (y + 1) * tiles)
        {
            const int x = _Tiles[at] - y * tiles;
            int end = x + 1;
            ++at;
            while (at < _Tiles.size() && end < tiles && _Tiles[at] == y * tiles + end)
            {
                ++end;
                ++at;
            }
            while (next < below.size() && slot->rects[below[next]].x < x)
                ++next;
            engine::AsyncReadback::Rect* extended = next < below.size() ? &slot->rects[below[next]] : nullptr;
            if (extended && extended->x == x && extended->width == end - x)
            {
                ++extended->height;
                current.push_back(below[next]);
            }
            else
            {
                slot->rects.push_back({x, y, end - x, 1});
                current.push_back(slot->rects.size() - 1);
            }
        }
        std::swap(below, current);
    }
    slot->tiles.clear();
    for (const engine::AsyncReadback::Rect& rect : slot->rects)
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                slot->tiles.push_back(y * tiles + x);
    slot->stage = Stage::WAITING;
    return true;
}

void CoverageReduction::Track()
{
    while (!m_Marks.empty() && m_Marks.front().fence.HasPassed())
    {
        m_Drawn = m_Marks.front().writes;
        m_Marks.pop_front();
    }
    if (PaintTarget::s_PaintWrites > m_Marked && m_Marks.size() < c_MaxMarks)
    {
        m_Marked = PaintTarget::s_PaintWrites;
        m_Marks.push_back({engine::GpuFence(), m_Marked});
    }
}

bool CoverageReduction::StartRead(Slot& _Slot, Result& _Lost)
{
    PaintTarget* target = _Slot.target.Get();
    if (!target || static_cast<int>(target->paintTextureSize) != _Slot.edge || !_Slot.surface ||
        target->GetTiles().GetTileSize() != _Slot.tileSize)
    {
        // Gone, or made again at another size: the tiles asked for mean nothing now.
        _Lost.lost = true;
        return false;
    }
    // The newest texture drawn since the count was asked for whose drawing is done: reading one
    // the GPU is still drawing into would wait for it. One it is only reading from will not.
    int source = -1;
    for (int which = 0; which < 2; ++which)
    {
        const uint64_t serial = target->GetWriteSerial(which);
        if (serial >= _Slot.since && serial <= m_Drawn && target->GetPaintTexture(which) &&
            (source < 0 || serial > target->GetWriteSerial(source)))
            source = which;
    }
    if (source < 0)
        return false;
    std::vector<engine::AsyncReadback::Rect> texels;
    texels.reserve(_Slot.rects.size());
    for (const engine::AsyncReadback::Rect& rect : _Slot.rects)
        texels.push_back({rect.x * _Slot.tileSize, rect.y * _Slot.tileSize, rect.width * _Slot.tileSize,
                          rect.height * _Slot.tileSize});
    if (!_Slot.readback)
        _Slot.readback = std::make_unique<engine::AsyncReadback>();
    _Slot.readback->Start(*target->GetPaintTexture(source), std::move(texels), true);
    _Slot.target = nullptr;
    _Slot.stage = Stage::READING;
    return true;
}

void CoverageReduction::Advance(std::vector<Result>& _Results)
{
    Track();
    for (;;)
    {
        Slot* oldest = nullptr;
        for (Slot& slot : m_Slots)
            if (slot.stage != Stage::FREE && (!oldest || slot.order < oldest->order))
                oldest = &slot;
        if (!oldest)
            return;
        Result result;
        result.key = oldest->key;
        result.epoch = oldest->epoch;
        // In order: a later count of a target never overtakes an earlier one.
        if (oldest->stage == Stage::WAITING && !StartRead(*oldest, result))
        {
            if (!result.lost)
                return;
        }
        else
        {
            const size_t expected =
                oldest->tiles.size() * static_cast<size_t>(CoverageCount::c_Run * CoverageCount::c_Run) * 4u;
            bool counted = false;
            const bool taken = oldest->readback->TryUse(
                [&](const uint8_t* _Bytes, size_t _Size)
                {
                    // Anything but the 8-bit texels asked for is lost.
                    if (_Size == expected)
                    {
                        Count(*oldest, _Bytes, result);
                        counted = true;
                    }
                });
            // Still on its way; or lost (the buffer could not be mapped).
            if (!taken && oldest->readback->IsPending())
                return;
            result.lost = !counted;
        }
        oldest->stage = Stage::FREE;
        oldest->target = nullptr;
        oldest->surface.reset();
        _Results.push_back(std::move(result));
    }
}

void CoverageReduction::Count(const Slot& _Slot, const uint8_t* _Bytes, Result& _Result)
{
    _Result.tiles = _Slot.tiles;
    m_LastTexels = CoverageCount::Count(_Bytes, _Slot.rects, *_Slot.surface, _Slot.edge, _Result.counts);
}

void CoverageReduction::Cancel()
{
    for (Slot& slot : m_Slots)
    {
        if (slot.readback)
            slot.readback->Cancel();
        slot.target = nullptr;
        slot.surface.reset();
        slot.stage = Stage::FREE;
    }
}
} // namespace Velvik
