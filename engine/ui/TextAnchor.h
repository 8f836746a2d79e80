/*
 * Names the nine anchors, for code and for files, and turns each into the two fractions that text
 * layout multiplies the free space by.
 */
#pragma once

#include "engine/assets/EnumNames.h"

namespace engine
{
// Where text sits in its rectangle.
enum class TextAnchor
{
    // The order matters: value % 3 is the column and value / 3 the row, so a new or moved entry
    // shifts the fractions of others.
    UPPER_LEFT,
    UPPER_CENTER,
    UPPER_RIGHT,
    MIDDLE_LEFT,
    MIDDLE_CENTER,
    MIDDLE_RIGHT,
    LOWER_LEFT,
    LOWER_CENTER,
    LOWER_RIGHT
};

// 0 left, 0.5 centre, 1 right; and 1 top, 0.5 middle, 0 bottom.
float HorizontalFraction(TextAnchor _Anchor);
// LOWER_LEFT is 6: 6 / 3 = 2 gives 1 - 2 * 0.5 = 0.
float VerticalFraction(TextAnchor _Anchor);
} // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, {"UPPER_LEFT", engine::TextAnchor::UPPER_LEFT},
                  {"UPPER_CENTER", engine::TextAnchor::UPPER_CENTER}, {"UPPER_RIGHT", engine::TextAnchor::UPPER_RIGHT},
                  {"MIDDLE_LEFT", engine::TextAnchor::MIDDLE_LEFT}, {"MIDDLE_CENTER", engine::TextAnchor::MIDDLE_CENTER},
                  {"MIDDLE_RIGHT", engine::TextAnchor::MIDDLE_RIGHT}, {"LOWER_LEFT", engine::TextAnchor::LOWER_LEFT},
                  {"LOWER_CENTER", engine::TextAnchor::LOWER_CENTER}, {"LOWER_RIGHT", engine::TextAnchor::LOWER_RIGHT})
