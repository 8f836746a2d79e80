#pragma once

namespace game
{
// What both end screens' continue buttons do: clear every paintable object's paint, then load
// the scene "Game" in place of this one at the end of the frame.
void ContinueToNextGame();
} // namespace game
