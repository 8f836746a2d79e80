#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace engine
{
// A text's glyph quads, kept until the text or its look changes: four corners a quad, in
// pixels from the text box's corner, in drawing order (shadow, outline, fill).
struct TextMeshCache
{
    // A run of quads from one atlas page; its vertices are [first, first + count).
    struct Run
    {
        int page = -1;
        size_t first = 0;
        size_t count = 0;
    };

    std::string key;
    std::vector<glm::vec2> positions;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
    std::vector<Run> runs;
};
} // namespace engine
