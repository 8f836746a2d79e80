#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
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
// Counts a paint texture's covered texels per channel on the GPU (pass 3 into a count image of at
// most 128 x 128, pass 5 down to 4 x 4, in float targets so the counts are exact) and reads the 16
// sums back without waiting: the result is taken a frame or two later. A few counts may be in
// flight at once, one slot each; results come back in the order they were asked for.
class CoverageReduction
{
public:
    static constexpr int c_Slots = 3;
    static constexpr int c_CountEdge = 128;
    static constexpr int c_SumEdge = 4;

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
    // Queues the count of _Paint over the surface mask that _Blit (the target's blit material)
    // carries as "_SurfaceTex"; false when every slot is in flight.
    bool Submit(uint64_t _Key, const engine::RenderTexture& _Paint, engine::Material& _Blit);
    // Appends the results that have arrived, oldest first, without waiting for the others.
    void Collect(std::vector<Result>& _Results);
    // Drops the counts in flight.
    void Cancel();

private:
    struct Slot
    {
        std::unique_ptr<engine::RenderTexture> sums;
        std::unique_ptr<engine::AsyncReadback> readback;
        uint64_t key = 0;
        uint64_t order = 0;
        bool busy = false;
    };

    engine::RenderTexture& CountImage(int _Edge);

    Slot m_Slots[c_Slots];
    // One count image per edge length, shared by the slots (the GPU runs them in order).
    std::map<int, std::unique_ptr<engine::RenderTexture>> m_CountImages;
    std::unique_ptr<engine::Material> m_SumMaterial;
    uint64_t m_Submitted = 0;
    std::vector<glm::vec4> m_Texels;
};
} // namespace Velvik
