#pragma once

#include "engine/render/GL.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine
{
class RenderTexture;

// Reads level 0 of a render texture back without waiting for the GPU: the copy goes into a pixel
// buffer behind a fence, and the texels are taken once the fence has passed, a frame or two later.
// One read in flight at a time.
class AsyncReadback
{
public:
    AsyncReadback();
    ~AsyncReadback();
    AsyncReadback(const AsyncReadback&) = delete;
    AsyncReadback& operator=(const AsyncReadback&) = delete;

    // Queues the copy of the whole of _Source (a read still in flight is dropped).
    void Start(const RenderTexture& _Source);
    bool IsPending() const { return m_Fence != nullptr; }
    // Without blocking: false while the GPU has not got there. Float targets read exactly, 8-bit
    // ones as steps of 1/255. Rows from the bottom up.
    bool TryTake(std::vector<glm::vec4>& _Texels);
    // Drops a read in flight.
    void Cancel();

private:
    GLuint m_Buffer = 0;
    GLsync m_Fence = nullptr;
    size_t m_Bytes = 0;
    size_t m_Texels = 0;
    bool m_Float = false;
};
} // namespace engine
