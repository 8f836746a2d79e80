#pragma once

#include "engine/core/Ref.h"
#include "engine/render/AsyncReadback.h"
#include "engine/render/GpuFence.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Velvik
{
class PaintTarget;

// Counts the covered texels of some tiles of a target's paint texture without ever waiting for
// the GPU: only those tiles are read back, into a pixel buffer, and counted on the CPU against the
// target's surface texels. The copy waits until the GPU has finished drawing the texture it
// reads: fences placed once a frame tell how far the GPU has got through the paint writes. Any
// texture of the target's pair drawn at or after the one that was latest when the count was
// asked for will do (each holds all the paint as of its last batch); tiles that changed since are
// counted again by a later count. So a count comes back a frame or two after it is asked for; a
// few may be on their way at once, one slot each, and they come back in the order asked for.
class CoverageReduction
{
public:
    static constexpr int c_Slots = 4;

    struct Result
    {
        uint64_t key = 0;
        uint32_t epoch = 0;
        // The read was lost (the buffer could not be mapped, or the target's textures changed
        // size): the tiles' counts are unknown.
        bool lost = false;
        // Row-major tile indices, and for each, the covered texels whose strongest channel (above
        // one half) is r, g, b, a.
        std::vector<int> tiles;
        std::vector<glm::uvec4> counts;
    };

    CoverageReduction();
    ~CoverageReduction();
    CoverageReduction(const CoverageReduction&) = delete;
    CoverageReduction& operator=(const CoverageReduction&) = delete;

    bool HasFreeSlot() const;
    bool IsIdle() const;
    // Asks for the counts of _Tiles (row-major tile indices of _Target's SplatTiles) of the paint
    // as it is now; _Key and _Epoch come back with the result. False when every slot is in use,
    // or the target has no tiles of whole runs to count (never at the sizes paint textures have).
    bool Submit(uint64_t _Key, uint32_t _Epoch, PaintTarget& _Target, const std::vector<int>& _Tiles);
    // Once a frame: notes how far the GPU has got, starts the reads whose textures are drawn,
    // and appends the results that have arrived, oldest first, without waiting for the others.
    void Advance(std::vector<Result>& _Results);
    // Drops every count asked for.
    void Cancel();
    // Texels read back for the last result (benchmarks).
    size_t GetLastTexels() const { return m_LastTexels; }

private:
    enum class Stage
    {
        FREE,
        // Waits until a texture it may read is drawn.
        WAITING,
        // Read started; on its way back.
        READING
    };
    struct Slot
    {
        Stage stage = Stage::FREE;
        uint64_t key = 0;
        uint32_t epoch = 0;
        uint64_t order = 0;
        engine::Ref<PaintTarget> target;
        // The write serial of the texture latest when asked: any texture drawn since will do.
        uint64_t since = 0;
        int edge = 0;
        int tileSize = 0;
        std::shared_ptr<const std::vector<uint8_t>> surface;
        // Rectangles of whole tiles, in tile units, and the tiles in the order they are read.
        std::vector<engine::AsyncReadback::Rect> rects;
        std::vector<int> tiles;
        std::unique_ptr<engine::AsyncReadback> readback;
    };
    struct Mark
    {
        engine::GpuFence fence;
        uint64_t writes = 0;
    };

    void Track();
    // True once the read started; false while no texture it may read is drawn yet.
    bool StartRead(Slot& _Slot, Result& _Lost);
    void Count(const Slot& _Slot, const uint8_t* _Bytes, Result& _Result);

    Slot m_Slots[c_Slots];
    uint64_t m_Asked = 0;
    // Fences after the paint writes of recent frames, oldest first, and the writes known drawn.
    std::deque<Mark> m_Marks;
    uint64_t m_Marked = 0;
    uint64_t m_Drawn = 0;
    size_t m_LastTexels = 0;
};
} // namespace Velvik
