#pragma once

#include "engine/assets/AssetFieldTraits.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GamePhase.h"
#include "game/core/SingletonMB.h"

#include <vector>

namespace game
{
class Level;
class Player;
class ProgressionView;
class SaveManager;

// Builds the level of the stored level number and the player, runs the coverage scoring during
// play, feeds the HUD's bars and decides the outcome.
class GameManager : public SingletonMB<GameManager>
{
public:
    static void DeclareFields(engine::Fields<GameManager>& _F);

    // Cycled by the stored level number: level n plays entry n modulo the count.
    std::vector<engine::TemplateRef> m_Levels;
    bool m_IsPlaying = false;
    engine::RoutineHandle m_ScoreCoroutine;
    engine::TemplateRef m_PlayerPrefab;
    engine::Ref<Player> m_PlayerRef;
    engine::Ref<SaveManager> m_SaveManager;
    engine::Ref<ProgressionView> m_ProgressionView;
    int m_SceneIndex = 0;
    engine::Ref<Level> m_CurrentLevel;
    float nextUpdateTime = 0.0f;
    float updateSpeed = 1.0f;

    Level* GetLevel() const { return m_CurrentLevel.Get(); }
    Player* GetPlayer() const { return m_PlayerRef.Get(); }
    // True for an even stored level: the camera and the enemy then turn the other way.
    bool GetInvertedDirection() const;
    // Deactivates the first _Count paintable objects of the scene (all of them at most).
    void CutModels(int _Count);

    // The template index that stored level _Level plays among _Count templates.
    static int LevelIndex(int _Level, int _Count);
    // A share (0 to 1) as a whole percentage, halves to the even neighbour: 0.495 gives 50,
    // 0.485 gives 48.
    static int RoundedPercent(float _Share);

    void Awake() override;
    void Update() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

    engine::Subscription m_PhaseSubscription;
};
} // namespace game
