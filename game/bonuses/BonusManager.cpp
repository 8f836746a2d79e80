/*
 * Times and places the bonus drops during play, and runs the air strikes. Phase changes switch
 * m_IsPlaying, and entering the GAME phase also refills the zone list from the level; Update then
 * drops bonuses from that list. Strikes run as routines of their own and pass each bomb to the
 * WeaponManager. The centre given to RegisterData serves both the drops made without zones and the
 * line of a strike.
 */
#include "game/bonuses/BonusManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/bonuses/Bonus.h"
#include "game/bonuses/BonusZone.h"
#include "game/core/FSMManager.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/weapons/WeaponManager.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(game::BonusManager, "BonusManager")

namespace game
{
namespace
{
// (x, y, z) turned by _Degrees about the world vertical.
glm::vec3 TurnAboutVertical(const glm::vec3& _V, float _Degrees)
{
    // Forward (0, 0, 1) turned by 90 degrees becomes (1, 0, 0); the height passes through
    // unchanged.
    const float a = glm::radians(_Degrees);
    return {_V.x * std::cos(a) + _V.z * std::sin(a), _V.y, -_V.x * std::sin(a) + _V.z * std::cos(a)};
}

// Unsigned, 0 to 180; 0 when either has no length.
float AngleBetween(const glm::vec3& _A, const glm::vec3& _B)
{
    const float lengths = glm::length(_A) * glm::length(_B);
    if (lengths <= 0.0f)
        return 0.0f;
    // Rounding can push the ratio just past 1 or -1, where acos has no result, so it is clamped
    // first.
    return glm::degrees(std::acos(std::clamp(glm::dot(_A, _B) / lengths, -1.0f, 1.0f)));
}
} // namespace

void BonusManager::DeclareFields(engine::Fields<BonusManager>& _F)
{
    _F.Add("m_BonusPrefabs", &BonusManager::m_BonusPrefabs)
        .Add("m_BonusVerticalOffset", &BonusManager::m_BonusVerticalOffset)
        .Add("m_SpawnTime", &BonusManager::m_SpawnTime)
        .Add("m_SpawnRate", &BonusManager::m_SpawnRate)
        .Add("m_AirStrikeVerticalOffset", &BonusManager::m_AirStrikeVerticalOffset)
        .Add("m_AirStrikeInterval", &BonusManager::m_AirStrikeInterval)
        .Add("m_AirStrikeIntervalTime", &BonusManager::m_AirStrikeIntervalTime);
}

void BonusManager::Awake()
{
    m_ZoningAreas.clear();
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen([this](GamePhase _Old, GamePhase _New)
                                                                { OnGamePhaseChanged(_Old, _New); });
}

void BonusManager::RegisterData(engine::Transform* _Center, float _ShootRadius)
{
    m_Center = _Center;
    m_ShootRadius = _ShootRadius;
}

void BonusManager::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    // The spawn clock is left alone here; only the zones are read again.
    case GamePhase::GAME:
        m_IsPlaying = true;
        AddZoningAreas();
        break;
    case GamePhase::MAIN_MENU:
    case GamePhase::SUCCESS:
    case GamePhase::FAILURE:
        m_IsPlaying = false;
        break;
    }
}

void BonusManager::AddZoningAreas()
{
    // Rebuilt rather than added to, so zones of an earlier level do not linger. Without a manager
    // or a level the list stays empty and Update uses the disc.
    m_ZoningAreas.clear();
    GameManager* game = GameManager::Instance();
    if (Level* level = game ? game->GetLevel() : nullptr)
        for (const engine::Ref<BonusZone>& zone : level->m_BonusZones)
            m_ZoningAreas.push_back(zone);
}

void BonusManager::Update()
{
    if (!m_IsPlaying)
        return;
    const double now = engine::Time::GetTime();
    // m_SpawnTime is compared with game time, so a starting value of 5 and a rate of 10 hold the
    // first bonus back until just after 15 seconds.
    if (!(now - static_cast<double>(m_SpawnTime) > static_cast<double>(m_SpawnRate)))
        return;
    // Set to the present time, not moved on by one interval, so a long gap yields one bonus and
    // not a burst to catch up.
    m_SpawnTime = static_cast<float>(now);

    // A zone removed since the phase began is passed over rather than picked.
    std::erase_if(m_ZoningAreas, [](const engine::Ref<BonusZone>& _Zone) { return !_Zone; });
    // Ground position: x is world x and y is world z. The height is added by SpawnBonus.
    glm::vec2 p(0.0f);
    if (m_ZoningAreas.empty())
    {
        const glm::vec3 center = m_Center ? m_Center->GetPosition() : glm::vec3(0.0f);
        p = glm::vec2(center.x, center.z) + m_ShootRadius * engine::Random::InsideUnitCircle();
    }
    else
    {
        const int index = engine::Random::Range(0, static_cast<int>(m_ZoningAreas.size()));
        const glm::vec3 v = m_ZoningAreas[static_cast<size_t>(index)]->GetRandomPosition();
        p = glm::vec2(v.x, v.z);
    }
    SpawnBonus(p);
}

void BonusManager::SpawnBonus(const glm::vec2& _Pos)
{
    // Update has already reset the clock, so an empty list is tried again only after another full
    // interval.
    if (m_BonusPrefabs.empty())
        return;
    const int index = engine::Random::Range(0, static_cast<int>(m_BonusPrefabs.size()));
    const engine::TemplateRef& prefab = m_BonusPrefabs[static_cast<size_t>(index)];
    engine::GameObject* bonus =
        engine::Instantiate(prefab, glm::vec3(_Pos.x, m_BonusVerticalOffset, _Pos.y), glm::quat(1, 0, 0, 0));
    if (!bonus)
        return;
    if (const Bonus* component = bonus->GetComponent<Bonus>())
        onBonusSpawned.Raise(component->m_BonusType);
}

glm::vec3 BonusManager::StrikePoint(const glm::vec3& _CenterPos, const glm::vec3& _CenterForward,
                                    const glm::vec3& _BonusPos, int _Index, float _Interval)
{
    const float d = glm::distance(_BonusPos, _CenterPos);
    const float a = AngleBetween(_CenterForward, _CenterPos - _BonusPos);
    const glm::vec3 g = TurnAboutVertical(_CenterForward, a);
    // The distance shrinks by _Interval per bomb and may turn negative, which carries the line
    // past the origin: with d at 6 and an interval of 3, the four bombs lie at 6, 3, 0 and -3
    // along g.
    return g * (d - static_cast<float>(_Index) * _Interval);
}

void BonusManager::AirStrike(const glm::vec3& _BonusPos, int _ColorChannel)
{
    StartRoutine(AirStrikeCoroutine(_BonusPos, _ColorChannel));
}

// The position is taken by value because the routine outlives the call: the caller's variable is
// gone by the time the later bombs read it.
engine::Routine BonusManager::AirStrikeCoroutine(glm::vec3 _BonusPos, int _ColorChannel)
{
    onAirStrikeStarted.Raise(_ColorChannel);
    for (int k = 0; k < c_AirStrikeCount; ++k)
    {
        // The centre is read afresh for every bomb; without one the line runs about the origin.
        const engine::Transform* center = m_Center.Get();
        const glm::vec3 position = center ? center->GetPosition() : glm::vec3(0.0f);
        const glm::vec3 forward = center ? center->Forward() : glm::vec3(0.0f, 0.0f, 1.0f);
        m_AirStrikeStart = StrikePoint(position, forward, _BonusPos, k, m_AirStrikeInterval);
        m_AirStrikeStart.y += m_AirStrikeVerticalOffset;
        if (WeaponManager* weapons = WeaponManager::Instance())
            weapons->AirStrike(m_AirStrikeStart, _ColorChannel);
        onAirStrikeDropped.Raise(_ColorChannel);
        // No wait follows the last bomb, so four bombs at 0.3 seconds apart take about 0.9
        // seconds.
        if (k < c_AirStrikeCount - 1)
        {
            engine::WaitSeconds wait{m_AirStrikeIntervalTime};
            co_await wait;
        }
    }
}
} // namespace game
