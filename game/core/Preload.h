#pragma once

#include "game/core/SingletonMB.h"

namespace game
{
// Sits alone in the launch scene: starts the platform services, sets the frame rate, makes the
// textures play needs at once (the splat atlas) and replaces the launch scene with the game scene.
class Preload : public SingletonMB<Preload>
{
public:
    static constexpr int c_TargetFrameRate = 60;
    static constexpr int c_GameSceneBuildIndex = 1;

    void Start() override;
    std::string RefuseScene(const engine::Scene& _Scene) const override;
};
} // namespace game
