/*
 * Reads the default framebuffer back as RGBA, turns the rows upside down in memory and writes them
 * as a PNG. It needs a current GL context and the drawable's size in pixels.
 */
#include "app/Screenshot.h"

#include "engine/render/GL.h"
#include "engine/render/SceneFences.h"

#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace app
{
bool Screenshot::Write(const std::filesystem::path& _Path, int _Width, int _Height, std::string& _Error)
{
    const size_t rowBytes = static_cast<size_t>(_Width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(_Height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows are packed without padding, so each starts exactly rowBytes after the last.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // As in RenderTexture::Read: with SceneFences' holds a read could miss the latest draws.
    if (engine::SceneFences::IsEnabled())
        glFinish();
    glReadPixels(0, 0, _Width, _Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR)
    {
        _Error = "cannot read the frame back for the screenshot " + _Path.string();
        return false;
    }
    // GL rows go bottom up, PNG rows top down.
    std::vector<unsigned char> row(rowBytes);
    // Swaps rows from both ends towards the middle; with a height of 5, rows 0 and 4 then 1 and 3
    // change places and row 2 stays.
    for (int y = 0; y < _Height / 2; ++y)
    {
        unsigned char* top = pixels.data() + static_cast<size_t>(y) * rowBytes;
        unsigned char* bottom = pixels.data() + static_cast<size_t>(_Height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    // The error code only keeps create_directories from throwing; a folder that could not be made
    // shows up as a failed write below.
    std::error_code ec;
    if (_Path.has_parent_path())
        std::filesystem::create_directories(_Path.parent_path(), ec);
    if (!stbi_write_png(_Path.string().c_str(), _Width, _Height, 4, pixels.data(), static_cast<int>(rowBytes)))
    {
        _Error = "cannot write the screenshot " + _Path.string();
        return false;
    }
    return true;
}
} // namespace app
