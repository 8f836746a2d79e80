#pragma once

#include "engine/render/GL.h"

#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine
{
class RenderTexture;

// Reads level 0 of a render texture back without waiting for the GPU. A first fence marks the
// work that draws the texture; once it has passed, the copy goes into a pixel buffer behind a
// second fence, and the texels are taken once that one has passed: a frame or two later. Copying
// only after the first fence matters on drivers that copy into pixel buffers on the CPU (Mesa's
// llvmpipe), where the copy itself would wait for the drawing. One read in flight at a time.
// With locked frames (see GpuFence) the texels come on a frame set by the frame count alone.
class AsyncReadback
{
public:
    struct Rect
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    AsyncReadback();
    ~AsyncReadback();
    AsyncReadback(const AsyncReadback&) = delete;
    AsyncReadback& operator=(const AsyncReadback&) = delete;

    // Reads the whole of _Source once the work queued so far is done (a read still in flight is
    // dropped). _Source must live until the texels are taken or the read is cancelled.
    void Start(const RenderTexture& _Source);
    // Reads the rectangles of _Source, one after another in the order given, each row by row from
    // the bottom up. _DrawingDone: the caller knows the work that draws _Source is finished (the
    // copy goes at once, a frame sooner); the source need not live past this call then.
    void Start(const RenderTexture& _Source, std::vector<Rect> _Rects, bool _DrawingDone);
    bool IsPending() const { return m_Fence != nullptr; }
    // Without blocking: false while the GPU has not got there. Float targets read exactly, 8-bit
    // ones as steps of 1/255. Rows from the bottom up.
    bool TryTake(std::vector<glm::vec4>& _Texels);
    // The same as read: four bytes a texel from 8-bit targets, four floats from float ones.
    bool TryTakeBytes(std::vector<uint8_t>& _Bytes);
    // The same, handed to _Use where they lie (no copy), valid during the call only.
    bool TryUse(const std::function<void(const uint8_t* _Bytes, size_t _Size)>& _Use);
    // Drops a read in flight.
    void Cancel();

private:
    // The source's texels into the pixel buffer.
    void Copy();
    // Maps the buffer once every fence has passed; null while the GPU has not got there.
    const void* Map();

    GLuint m_Buffer = 0;
    GLsync m_Fence = nullptr;
    // The texture to copy once the first fence has passed; none once copied.
    const RenderTexture* m_Source = nullptr;
    std::vector<Rect> m_Rects;
    size_t m_Bytes = 0;
    size_t m_Capacity = 0;
    size_t m_Texels = 0;
    // The frame the pending fence was placed on.
    uint64_t m_Frame = 0;
    bool m_Float = false;
};
} // namespace engine
