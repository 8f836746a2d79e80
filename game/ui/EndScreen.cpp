/*
 * Clears the paint first, then requests the load that restarts play.
 */
#include "game/ui/EndScreen.h"

#include "engine/core/SceneManager.h"
#include "game/painting/PaintTarget.h"

namespace game
{
void ContinueToNextGame()
{
    Velvik::PaintTarget::ClearAllPaint();
    engine::SceneManager::LoadScene("Game");
}
} // namespace game
