/*
 * Decides which weapon fires and when. The player asks CanShoot, which hands out the selected
 * ProjectileData once its interval has passed; selection starts at the bullet, moves to grenade or
 * bomb through the HUD hook and falls back after such a shot. The last-shot time sits on the data
 * assets, where CanShoot, the HUD gauges and the reset at the start of play share it. The
 * fire-rate bonus scales the interval, while AirStrike spawns its bomb apart from all of this.
 */
#include "game/weapons/WeaponManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/core/FSMManager.h"
#include "game/projectiles/Projectile.h"
#include "game/ui/ProgressionView.h"

ENGINE_REGISTER_COMPONENT(game::WeaponManager, "WeaponManager")

namespace game
{
void WeaponManager::DeclareFields(engine::Fields<WeaponManager>& _F)
{
    _F.Add("m_BulletData", &WeaponManager::m_BulletData)
        .Add("m_GrenadeData", &WeaponManager::m_GrenadeData)
        .Add("m_BombData", &WeaponManager::m_BombData)
        .Add("m_AirstrikeData", &WeaponManager::m_AirstrikeData)
        .Add("m_BulletSplatScale", &WeaponManager::m_BulletSplatScale)
        .Add("m_GrenadeSplatScale", &WeaponManager::m_GrenadeSplatScale)
        .Add("m_BombSplatScale", &WeaponManager::m_BombSplatScale)
        .Add("m_FireRateBonusDuration", &WeaponManager::m_FireRateBonusDuration)
        .Add("m_FireRateBonusCurve", &WeaponManager::m_FireRateBonusCurve)
        .Add("m_BombExploder", &WeaponManager::m_BombExploder);
}

void WeaponManager::Awake()
{
    m_ProgressionView = ProgressionView::Instance();
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen(
        [this](GamePhase _Old, GamePhase _New) { OnGamePhaseChanged(_Old, _New); });
    m_FireRateBonus = 1.0f;
    // The HUD's weapon buttons select through this hook.
    ProgressionView::s_SelectWeapon = [this](ProgressionView::Weapon _Weapon) {
        // Any value other than GRENADE selects the bomb.
        if (_Weapon == ProgressionView::Weapon::GRENADE)
            SelectGrenade();
        else
            SelectBomb();
    };
}

void WeaponManager::OnDestroySpecific()
{
    // The hook is static and captured this manager, so it must not outlive it.
    ProgressionView::s_SelectWeapon = nullptr;
}

// Until this runs no weapon is selected and CanShoot refuses.
void WeaponManager::Start() { m_SelectedWeapon = m_BulletData; }

ProgressionView* WeaponManager::View()
{
    // A HUD created after the manager is found on first use.
    if (!m_ProgressionView)
        m_ProgressionView = ProgressionView::Instance();
    return m_ProgressionView.Get();
}

// A true result uses up the shot, since it stamps the fire time and may start the switch back.
// Call it only when a projectile will follow; Player finds its target first for that reason.
bool WeaponManager::CanShoot(ProjectileData*& _Data)
{
    _Data = m_SelectedWeapon.get();
    if (!_Data)
        return false;
    const double now = engine::Time::GetTime();
    // The bonus factor shortens the wait: an interval of 0.25 s becomes 0.125 s at factor 0.5.
    if (!(now - _Data->m_FireTime > static_cast<double>(_Data->m_FireRate * m_FireRateBonus)))
        return false;
    _Data->m_FireTime = now;
    if (m_SelectedWeapon == m_GrenadeData || m_SelectedWeapon == m_BombData)
        StartRoutine(AutoSwitchBackCoroutine());
    return true;
}

void WeaponManager::SelectGrenade() { m_SelectedWeapon = m_GrenadeData; }

void WeaponManager::SelectBomb() { m_SelectedWeapon = m_BombData; }

engine::Routine WeaponManager::AutoSwitchBackCoroutine()
{
    // Not cancelled by a later selection: a bomb chosen 0.5 s after a grenade shot is dropped too.
    engine::WaitSeconds wait{c_AutoSwitchBackDelay};
    co_await wait;
    m_SelectedWeapon = m_BulletData;
}

void WeaponManager::Update()
{
    ProgressionView* view = View();
    if (!view)
        return;
    const double now = engine::Time::GetTime();
    // The gauges show the plain interval; the fire-rate bonus does not speed them up.
    if (m_GrenadeData)
    {
        // The share of the interval that has passed: 1 s after a shot with a 4 s interval gives
        // 0.25. It keeps growing past 1 and is handed to the view unclamped.
        const float g = static_cast<float>((now - m_GrenadeData->m_FireTime) / m_GrenadeData->m_FireRate);
        view->GrenadeInteractable(g >= 1.0f);
        view->FillGrenadeCooldown(g);
    }
    if (m_BombData)
    {
        const float b = static_cast<float>((now - m_BombData->m_FireTime) / m_BombData->m_FireRate);
        view->BombInteractable(b >= 1.0f);
        view->FillBombCooldown(b);
    }
}

void WeaponManager::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    if (_NewPhase != GamePhase::GAME)
        return;
    const double now = engine::Time::GetTime();
    // Stamping the current time makes each of these weapons wait a full interval from the start of
    // play, so the grenade and bomb gauges begin empty. The airstrike is not listed, as AirStrike
    // checks no interval.
    for (ProjectileData* data : {m_BulletData.get(), m_GrenadeData.get(), m_BombData.get()})
        if (data)
            data->m_FireTime = now;
}

void WeaponManager::StartFireRateBonus()
{
    // A second bonus restarts the first. Left running, the older routine would set the factor back
    // to 1 while the newer one still counts.
    StopRoutine(m_FireRateBonusRoutine);
    m_FireRateBonusRoutine = StartRoutine(FireRateBonusCoroutine());
}

engine::Routine WeaponManager::FireRateBonusCoroutine()
{
    m_FireRateBonus = 0.5f;
    if (ProgressionView* view = View())
        view->SetFireRateBonusContainer(true);
    float t = 0.0f;
    do
    {
        // t is the elapsed share of the duration: with 5 s and 0.02 s frames it grows by 0.004 a
        // frame. The last step can pass 1, so the curve may be evaluated slightly beyond its end.
        t += engine::Time::GetDeltaTime() / m_FireRateBonusDuration;
        if (ProgressionView* view = View())
            view->SetFireRateBonus(m_FireRateBonusCurve.Evaluate(t));
        co_await engine::NextFrame{};
    } while (t < 1.0f);
    m_FireRateBonus = 1.0f;
    if (ProgressionView* view = View())
        view->SetFireRateBonusContainer(false);
}

void WeaponManager::AirStrike(const glm::vec3& _Start, int _ColorChannel)
{
    if (!m_AirstrikeData)
        return;
    // The ground is looked for first: a bomb with nowhere to fall would hang in the air for good,
    // never played and so never removed at the end of the level.
    const std::optional<engine::RaycastHit> hit =
        engine::Physics::Raycast(_Start, glm::vec3(0.0f, -1.0f, 0.0f), c_AirStrikeRayLength);
    if (!hit)
        return;
    engine::GameObject* clone = engine::Instantiate(m_AirstrikeData->m_Prefab);
    if (!clone)
        return;
    clone->GetTransform().SetPosition(_Start);
    Projectile* projectile = clone->GetComponent<Projectile>();
    if (!projectile)
        return;
    projectile->SetAirStrike();
    // The bomb flies to the ground point found above and paints in the caller's channel.
    projectile->Play(hit->point, c_AirStrikeSpeed, _ColorChannel);
}
} // namespace game
