#include "game/weapons/Player.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/FSMManager.h"
#include "game/core/SaveManager.h"
#include "game/projectiles/Projectile.h"
#include "game/weapons/ProjectileData.h"
#include "game/weapons/WeaponManager.h"

ENGINE_REGISTER_COMPONENT(game::Player, "Player")

namespace game
{
void Player::DeclareFields(engine::Fields<Player>& _F) { _F.Add("m_CamProjOffset", &Player::m_CamProjOffset); }

void Player::Awake()
{
    m_WeaponManager = WeaponManager::Instance();
    m_Camera = engine::Camera::GetMain();
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen(
        [this](GamePhase _Old, GamePhase _New) { OnGamePhaseChanged(_Old, _New); });
}

void Player::OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
    case GamePhase::FAILURE:
        m_IsPlaying = false;
        break;
    case GamePhase::GAME:
        m_IsPlaying = true;
        break;
    case GamePhase::SUCCESS:
        m_IsPlaying = false;
        // A second announcement of the same success raises the level once.
        if (SaveManager* save = SaveManager::Instance(); save && _OldPhase != GamePhase::SUCCESS)
            save->LevelUp();
        break;
    }
}

void Player::Update()
{
    if (!m_IsPlaying || !engine::Input::GetPointer())
        return;
    // Taken again if the camera or the manager came into the scene after the player.
    if (!m_Camera)
        m_Camera = engine::Camera::GetMain();
    if (!m_WeaponManager)
        m_WeaponManager = WeaponManager::Instance();
    engine::Camera* camera = m_Camera.Get();
    WeaponManager* weapons = m_WeaponManager.Get();
    if (!camera || !weapons)
        return;
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::GetPointerPosition());
    // Over empty sky the weapon manager is not asked, so no weapon time is used.
    const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(ray);
    if (!hit)
        return;
    ProjectileData* data = nullptr;
    if (!weapons->CanShoot(data) || !data)
        return;
    FireProjectile(*data, hit->point);
}

void Player::FireProjectile(ProjectileData& _Data, const glm::vec3& _Target)
{
    if (onPlayerEmitShoot.HasSubscribers())
        onPlayerEmitShoot.Raise();
    ++m_ShotCount;
    engine::Camera* camera = m_Camera.Get();
    const glm::vec3 spawn = camera->GetTransform().GetPosition() + m_CamProjOffset;
    engine::GameObject* clone = engine::Instantiate(_Data.m_Prefab);
    if (!clone)
        return;
    // The template keeps its own rotation; only the place is the gun's.
    clone->GetTransform().SetPosition(spawn);
    if (Projectile* projectile = clone->GetComponent<Projectile>())
        projectile->Play(_Target, c_ProjectileSpeed, c_PaintChannel);
}
} // namespace game
