/*
 * Launches a straight-flying projectile that is replaced by an explosion object on impact. Play
 * prepares the base, the colour and the brush before it starts the flight; the impact handler
 * clones m_Exploder, configures the clone for an air strike, and destroys the bomb.
 */
#include "game/projectiles/Bomb.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "game/projectiles/BombExplosion.h"
#include "game/weapons/WeaponManager.h"

ENGINE_REGISTER_COMPONENT(game::Bomb, "Bomb")

namespace game
{
void Bomb::DeclareFields(engine::Fields<Bomb>& _F)
{
    DeclareBaseFields(_F);
    _F.Add("m_Exploder", &Bomb::m_Exploder);
}

void Bomb::Play(const glm::vec3& _Target, float _Speed, int _ColorIndex)
{
    Projectile::Play(_Target, _Speed, _ColorIndex);
    m_ColorIndex = _ColorIndex;
    const WeaponManager* weapons = WeaponManager::Instance();
    // Used only by the splash of a bomb that meets nothing.
    m_Brush = MakeBrush(weapons ? weapons->m_BombSplatScale : WeaponManager::c_DefaultBombSplatScale, _ColorIndex);
    StartRoutine(PlayCoroutine());
}

void Bomb::OnStraightImpact(const engine::RaycastHit& _Hit, const glm::vec3& _Direction)
{
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    if (m_IsAirStrike)
    {
        const glm::vec3 at{_Hit.point.x, _Hit.point.y + c_AirStrikeExplosionHeight, _Hit.point.z};
        // Init has to follow the cloning at once: without the air strike flag, the explosion's
        // Start would replace the brush with its default.
        if (engine::GameObject* explosion = engine::Instantiate(m_Exploder, at, none))
            if (BombExplosion* exploder = explosion->GetComponent<BombExplosion>())
                exploder->Init(c_AirStrikeSplatScale, m_ColorIndex, true, false);
    }
    else
    {
        // Backs off along the flight path: for a unit direction straight down and a hit at height
        // 0, the explosion stands at 0.4.
        engine::Instantiate(m_Exploder, _Hit.point - _Direction * c_ImpactBackOff, none);
    }
    // All the painting is the explosion's.
    engine::Destroy(&GetGameObject());
}
} // namespace game
