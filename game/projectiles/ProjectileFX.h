#pragma once

#include <glm/vec3.hpp>

#include <string>

namespace game
{
// The splash effects of shots and explosions, played through the effect manager by key with no
// rotation; nothing is shown while the scene has no effect manager.
class ProjectileFX
{
public:
    static constexpr const char* c_SplashBlue = "SplashBlue";
    static constexpr const char* c_SplashRed = "SplashRed";
    static constexpr const char* c_BigSplashBlue = "BigSplashBlue";
    static constexpr const char* c_BigSplashRed = "BigSplashRed";

    static void Play(const std::string& _Key, const glm::vec3& _Position);
};
} // namespace game
