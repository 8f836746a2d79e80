/*
 * Looks the effect manager up on every call, so callers need not check that one exists.
 */
#include "game/projectiles/ProjectileFX.h"

#include "game/effects/FXManager.h"

#include <glm/gtc/quaternion.hpp>

namespace game
{
void ProjectileFX::Play(const std::string& _Key, const glm::vec3& _Position)
{
    if (FXManager* manager = FXManager::Instance())
        manager->PlayFX(_Key, _Position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
} // namespace game
