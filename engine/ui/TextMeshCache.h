#pragma once

#include "engine/render/Mesh.h"

#include <string>
#include <vector>

namespace engine
{
// A text's glyph quads, kept until the text or its look changes. Each sub-mesh is a run of quads
// from one atlas page, in drawing order (shadow, outline, fill), so layers stay in order even
// when their glyphs sit on different pages.
struct TextMeshCache
{
    Mesh mesh;
    std::string key;
    // The atlas page of each sub-mesh.
    std::vector<int> pages;
};
} // namespace engine
