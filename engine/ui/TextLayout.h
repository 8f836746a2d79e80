#pragma once

#include "engine/ui/TextAnchor.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{
class Font;

// Places the characters of a text in a box, in pixels from the box's bottom left corner, y up.
struct TextLayoutSettings
{
    int pixelSize = 32;
    TextAnchor anchor = TextAnchor::MIDDLE_CENTER;
    glm::vec2 boxSize{0.0f};
    // Breaks lines between words where they would pass the box's width.
    bool wrap = false;
    float lineSpacing = 1.0f;
};

struct PlacedCharacter
{
    uint32_t codepoint = 0;
    // Pen position on the baseline, whole pixels.
    glm::vec2 pen{0.0f};
};

struct TextLayoutResult
{
    std::vector<PlacedCharacter> characters;
    // Width of the widest line and height of the block, in pixels.
    glm::vec2 extent{0.0f};
    int lineCount = 0;
};

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& _Text);

TextLayoutResult LayoutText(Font& _Font, const std::string& _Text, const TextLayoutSettings& _Settings);
} // namespace engine
