#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/bonuses/BonusType.h"
#include "game/core/GamePhase.h"
#include "game/core/SingletonMB.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine
{
class Transform;
}

namespace game
{
class BonusZone;

// Drops bonuses into the arena during play: every m_SpawnRate seconds one template at random, at
// a random point of one of the level's zones (or of the disc around the centre when it has
// none), at height m_BonusVerticalOffset. Also runs the air strikes that air-strike bonuses set
// off: four bombs dropped one after another on a line toward the centre.
class BonusManager : public SingletonMB<BonusManager>
{
public:
    static constexpr int c_AirStrikeCount = 4;

    static void DeclareFields(engine::Fields<BonusManager>& _F);

    // Raised with the kind of every bonus created.
    static inline engine::Event<BonusType> onBonusSpawned;
    // Raised with the paint channel when an air strike begins, and once per bomb asked for.
    static inline engine::Event<int> onAirStrikeStarted;
    static inline engine::Event<int> onAirStrikeDropped;

    bool m_IsPlaying = false;
    // Each carries a Bonus.
    std::vector<engine::TemplateRef> m_BonusPrefabs;
    float m_BonusVerticalOffset = 12.0f;
    // Game time of the last spawn; the file's value delays the first one.
    float m_SpawnTime = 0.0f;
    float m_SpawnRate = 10.0f;
    engine::Ref<engine::Transform> m_Center;
    float m_ShootRadius = 0.0f;
    glm::vec3 m_AirStrikeStart{0.0f};
    float m_AirStrikeVerticalOffset = 10.0f;
    // World units between two strike points, and seconds between two strikes.
    float m_AirStrikeInterval = 3.0f;
    float m_AirStrikeIntervalTime = 0.3f;
    std::vector<engine::Ref<BonusZone>> m_ZoningAreas;

    // Called by a level when it is created.
    void RegisterData(engine::Transform* _Center, float _ShootRadius);
    // Starts AirStrikeCoroutine on this manager.
    void AirStrike(const glm::vec3& _BonusPos, int _ColorChannel);
    // The air strike for a bonus collected at _BonusPos by the side of _ColorChannel. Runs to its
    // last bomb whatever the phase.
    engine::Routine AirStrikeCoroutine(glm::vec3 _BonusPos, int _ColorChannel);

    // The strike point of bomb _Index for a bonus at _BonusPos around a centre at _CenterPos facing
    // _CenterForward, measured from the world origin (levels put their centre over it), before
    // the height is added.
    static glm::vec3 StrikePoint(const glm::vec3& _CenterPos, const glm::vec3& _CenterForward,
                                 const glm::vec3& _BonusPos, int _Index, float _Interval);

    void Awake() override;
    void Update() override;

protected:
private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    void SpawnBonus(const glm::vec2& _Pos);
    void AddZoningAreas();

    engine::Subscription m_PhaseSubscription;
};
} // namespace game
