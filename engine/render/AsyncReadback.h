#pragma once

#include "engine/render/GL.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine
{
class RenderTexture;

// Reads level 0 of a render texture back without waiting for the GPU. A first fence marks the
// work that draws the texture; once it has passed, the copy goes into a pixel buffer behind a
// second fence, and the texels are taken once that one has passed: a frame or two later. Copying
// only after the first fence matters on drivers that copy into pixel buffers on the CPU (Mesa's
// llvmpipe), where the copy itself would wait for the drawing. One read in flight at a time.
class AsyncReadback
{
public:
    AsyncReadback();
    ~AsyncReadback();
    AsyncReadback(const AsyncReadback&) = delete;
    AsyncReadback& operator=(const AsyncReadback&) = delete;

    // Reads the whole of _Source once the work queued so far is done (a read still in flight is
    // dropped). _Source must live until the texels are taken or the read is cancelled.
    void Start(const RenderTexture& _Source);
    bool IsPending() const { return m_Fence != nullptr; }
    // Without blocking: false while the GPU has not got there. Float targets read exactly, 8-bit
    // ones as steps of 1/255. Rows from the bottom up.
    bool TryTake(std::vector<glm::vec4>& _Texels);
    // Drops a read in flight.
    void Cancel();

private:
    // The source's texels into the pixel buffer.
    void Copy();

    GLuint m_Buffer = 0;
    GLsync m_Fence = nullptr;
    // The texture to copy once the first fence has passed; none once copied.
    const RenderTexture* m_Source = nullptr;
    size_t m_Bytes = 0;
    size_t m_Texels = 0;
    bool m_Float = false;
};
} // namespace engine
