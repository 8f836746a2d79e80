/*
 * Flies a lobbed shot as a coroutine that keeps two positions: a point moving straight at the
 * target, used for the ray tests, and the raised transform that is drawn. Play must run first,
 * since it stores the target, speed and brush that the flight and the splash read. The flight ends
 * on a ray hit or once the aim distance is flown, and both ends go through OnDestroySplashes
 * before the object is destroyed.
 */
#include "game/projectiles/Grenade.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/camera/MainCamera.h"
#include "game/weapons/WeaponManager.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER_COMPONENT(game::Grenade, "Grenade")

namespace game
{
void Grenade::DeclareFields(engine::Fields<Grenade>& _F)
{
    DeclareBaseFields(_F);
    _F.Add("m_Exploder", &Grenade::m_Exploder)
        .Add("m_FragObj", &Grenade::m_FragObj)
        .Add("m_FragNumberMin", &Grenade::m_FragNumberMin)
        .Add("m_FragNumberMax", &Grenade::m_FragNumberMax)
        .Add("m_BellCurve", &Grenade::m_BellCurve)
        .Add("m_CurveFactor", &Grenade::m_CurveFactor);
}

void Grenade::Play(const glm::vec3& _Target, float _Speed, int _ColorIndex)
{
    Projectile::Play(_Target, _Speed, _ColorIndex);
    const WeaponManager* weapons = WeaponManager::Instance();
    // Set before the flight starts, because the closing splash paints with m_Brush; without a
    // weapon manager the default scale is used.
    m_Brush = MakeBrush(weapons ? weapons->m_GrenadeSplatScale : WeaponManager::c_DefaultGrenadeSplatScale, _ColorIndex);
    StartRoutine(PlayCoroutine());
}

engine::Routine Grenade::PlayCoroutine()
{
    glm::vec3 pos = GetTransform().GetPosition();
    float distance = 0.0f;
    const glm::vec3 toTarget = m_Target - pos;
    const float totalDist = glm::length(toTarget);
    // With the target at the start point the direction is zero: no ray is cast, fraction is 1, and
    // the grenade splashes after one frame.
    const glm::vec3 dir = totalDist > 0.0f ? toTarget / totalDist : glm::vec3(0.0f);
    for (;;)
    {
        const float d = m_Speed * engine::Time::GetDeltaTime();
        const glm::vec3 step = dir * d;
        distance += d;
        const float length = glm::length(step);
        // The ray follows the straight line, not the drawn arc.
        const std::optional<engine::RaycastHit> hit =
            length > 0.0f ? engine::Physics::Raycast(pos, step, length + c_RaySkin) : std::nullopt;
        if (hit)
        {
            engine::Instantiate(m_Exploder, hit->point - dir * c_ImpactBackOff, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            // From the raised point drawn last frame.
            OnDestroySplashes();
            engine::Destroy(&GetGameObject());
            co_return;
        }
        pos += step;
        const float fraction = totalDist > 0.0f ? distance / totalDist : 1.0f;
        // Halfway, the default curve gives 1, so a factor of 3 draws the grenade 3 units above pos
        // along the camera's up axis.
        const float height = m_BellCurve.Evaluate(fraction) * m_CurveFactor;
        MainCamera* camera = MainCamera::Instance();
        const glm::vec3 up = camera ? camera->GetTransform().Up() : glm::vec3(0.0f, 1.0f, 0.0f);
        GetTransform().SetPosition(pos + up * height);
        FaceTarget();
        co_await engine::NextFrame{};
        // Tested after the wait, so the last position gets its frame before the splash.
        if (!(distance < totalDist))
        {
            OnDestroySplashes();
            engine::Destroy(&GetGameObject());
            co_return;
        }
    }
}

void Grenade::OnDestroySplashes()
{
    // The defaults of 2 and 5 give 2, 3 or 4 fragments.
    const int count = engine::Random::Range(m_FragNumberMin, m_FragNumberMax);
    const glm::vec3 position = GetTransform().GetPosition();
    for (int i = 0; i < count; ++i)
        engine::Instantiate(m_FragObj, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Projectile::OnDestroySplashes();
}
} // namespace game
