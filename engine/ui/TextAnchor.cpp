/*
 * Both fractions come from the enum's numeric value, three anchors to a row, top row first.
 */
#include "engine/ui/TextAnchor.h"

namespace engine
{
float HorizontalFraction(TextAnchor _Anchor) { return static_cast<float>(static_cast<int>(_Anchor) % 3) * 0.5f; }

float VerticalFraction(TextAnchor _Anchor) { return 1.0f - static_cast<float>(static_cast<int>(_Anchor) / 3) * 0.5f; }
} // namespace engine
