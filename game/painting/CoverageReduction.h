#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class AsyncReadback;
class Material;
class RenderTexture;
} // namespace engine

namespace Velvik
{
// Counts a paint texture's covered texels per channel on the GPU and brings the counts back
// without ever waiting for it. Pass 3 counts each column of the texture in four stretches into a
// float image of edge x 4 texels (exact counts, drawn over many of the rasteriser's tiles at once);
// that image goes into a pixel buffer once a fence says the pass is done, and is summed on the CPU
// once the copy's fence has passed. A texture drawn in the current frame is counted in the next
// one: a pass reading it now would have to wait for the drawing. So a count comes back two or
// three frames after it is asked for; a few may be on their way at once, one slot each, and they
// come back in the order they were asked for.
class CoverageReduction
{
public:
    static constexpr int c_Slots = 4;
    // Rows of the count image: stretches each column is counted in.
    static constexpr int c_Stretches = 4;

    struct Result
    {
        uint64_t key = 0;
        // Covered texels whose strongest channel (above one half) is r, g, b, a.
        glm::vec4 counts{0.0f};
    };

    CoverageReduction();
    ~CoverageReduction();
    CoverageReduction(const CoverageReduction&) = delete;
    CoverageReduction& operator=(const CoverageReduction&) = delete;

    bool HasFreeSlot() const;
    bool IsIdle() const;
    // Asks for the count of _Paint over _Surface (alpha above one half at the surface's texels);
    // _DrawnNow: one of them was drawn in this frame. False when every slot is in use.
    bool Submit(uint64_t _Key, std::shared_ptr<const engine::RenderTexture> _Paint,
                std::shared_ptr<const engine::RenderTexture> _Surface, bool _DrawnNow);
    // Once a frame: sends the counts that waited a frame, and appends the results that have
    // arrived, oldest first, without waiting for the others.
    void Advance(std::vector<Result>& _Results);
    // Drops every count asked for.
    void Cancel();

private:
    enum class Stage
    {
        FREE,
        // Waits a frame before its pass.
        WAITING,
        // Pass sent; on its way back.
        SENT
    };
    struct Slot
    {
        Stage stage = Stage::FREE;
        uint64_t key = 0;
        uint64_t order = 0;
        // Kept until the pass is sent, whatever becomes of their target meanwhile.
        std::shared_ptr<const engine::RenderTexture> paint;
        std::shared_ptr<const engine::RenderTexture> surface;
        std::unique_ptr<engine::Material> blit;
        std::unique_ptr<engine::RenderTexture> counts;
        std::unique_ptr<engine::AsyncReadback> readback;
    };

    void Send(Slot& _Slot);

    Slot m_Slots[c_Slots];
    uint64_t m_Asked = 0;
    std::vector<glm::vec4> m_Texels;
};
} // namespace Velvik
