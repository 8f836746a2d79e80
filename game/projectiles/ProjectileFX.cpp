#include "game/projectiles/ProjectileFX.h"

#if __has_include("game/effects/FXManager.h")
#include "game/effects/FXManager.h"
#define PA_HAS_FX_MANAGER 1
#endif

#include <glm/gtc/quaternion.hpp>

namespace game
{
void ProjectileFX::Play(const std::string& _Key, const glm::vec3& _Position)
{
#ifdef PA_HAS_FX_MANAGER
    if (FXManager* manager = FXManager::Instance())
        manager->PlayFX(_Key, _Position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
#else
    (void)_Key;
    (void)_Position;
#endif
}
} // namespace game
