/*
 * Sets up a run and decides how it ends. Awake picks a level template by the stored level number,
 * instantiates it and the player, clears the paint scores and subscribes to the phase event.
 * Entering GAME starts the score routine and sets m_IsPlaying, which lets Update compare the
 * static scores with the level's cover percentage, feed the HUD and ask FSMManager for SUCCESS or
 * FAILURE. That change comes back through OnGamePhaseChanged, which stops the scoring.
 */
#include "game/core/GameManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/core/FSMManager.h"
#include "game/core/Level.h"
#include "game/core/SaveManager.h"
#include "game/painting/PaintTarget.h"
#include "game/ui/ProgressionView.h"
#include "game/weapons/Player.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(game::GameManager, "GameManager")

namespace game
{
void GameManager::DeclareFields(engine::Fields<GameManager>& _F)
{
    _F.Add("m_Levels", &GameManager::m_Levels)
        .Add("m_PlayerPrefab", &GameManager::m_PlayerPrefab)
        .Add("nextUpdateTime", &GameManager::nextUpdateTime)
        .Add("updateSpeed", &GameManager::updateSpeed);
}

// _Count must be above zero, which Awake ensures by testing for an empty list first. With 3
// templates level 7 plays entry 1.
int GameManager::LevelIndex(int _Level, int _Count)
{
    // Non-negative whatever the sign, so no stored value can index before the list.
    const int index = _Level % _Count;
    // The remainder takes the sign of _Level in C++: -1 among 3 gives -1, and adding the count
    // gives 2.
    return index < 0 ? index + _Count : index;
}

int GameManager::RoundedPercent(float _Share)
{
    // In single precision, as the share is kept: 0.485f * 100 is 48.5 there, a half.
    const float percent = _Share * 100.0f;
    const float below = std::floor(percent);
    const float fraction = percent - below;
    const int whole = static_cast<int>(below);
    if (fraction > 0.5f)
        return whole + 1;
    if (fraction < 0.5f)
        return whole;
    // Exactly a half: 48.5 has the even floor 48 and stays there, 49.5 has the odd floor 49 and
    // goes up to 50.
    return whole % 2 == 0 ? whole : whole + 1;
}

bool GameManager::GetInvertedDirection() const
{
    // Without a save manager level 1 is assumed, as in Awake, so the direction is not inverted.
    const int level = m_SaveManager ? m_SaveManager->GetLevel() : 1;
    return level % 2 == 0;
}

void GameManager::CutModels(int _Count)
{
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!scene)
        return;
    const std::vector<Velvik::PaintTarget*> targets = scene->FindComponents<Velvik::PaintTarget>();
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number. With 5 targets a count of 8 cuts 5, and -1 cuts none.
    const size_t count = std::min(targets.size(), static_cast<size_t>(std::max(_Count, 0)));
    for (size_t i = 0; i < count; ++i)
        targets[i]->GetGameObject().SetActive(false);
}

void GameManager::Awake()
{
    m_SaveManager = SaveManager::Instance();
    m_ProgressionView = ProgressionView::Instance();

    if (m_Levels.empty())
        engine::Log::Error("GameManager " + GetGameObject().GetName() + ": m_Levels is empty; no level is built");
    else
    {
        const int level = m_SaveManager ? m_SaveManager->GetLevel() : 1;
        m_SceneIndex = LevelIndex(level, static_cast<int>(m_Levels.size()));
        // At the template's own place, under the template's own name.
        if (engine::GameObject* clone = engine::Instantiate(m_Levels[m_SceneIndex]))
        {
            m_CurrentLevel = clone->GetComponent<Level>();
            if (!m_CurrentLevel)
                engine::Log::Error("The level template " + m_Levels[m_SceneIndex]->GetPath() +
                                   " has no Level component on its root");
        }
    }

    if (engine::GameObject* player = engine::Instantiate(m_PlayerPrefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)))
        m_PlayerRef = player->GetComponent<Player>();

    // The scores are static and would otherwise carry the paint of an earlier run into this one.
    Velvik::PaintTarget::ClearScores();
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen(
        [this](GamePhase _Old, GamePhase _New) { OnGamePhaseChanged(_Old, _New); });
}

void GameManager::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
        m_IsPlaying = false;
        break;
    case GamePhase::GAME:
        m_IsPlaying = true;
        // A repeated announcement keeps one score routine.
        StopRoutine(m_ScoreCoroutine);
        m_ScoreCoroutine = StartRoutine(Velvik::PaintTarget::ScoreCoroutine());
        break;
    case GamePhase::SUCCESS:
    case GamePhase::FAILURE:
        StopRoutine(m_ScoreCoroutine);
        m_IsPlaying = false;
        break;
    }
}

void GameManager::Update()
{
    Level* level = m_CurrentLevel.Get();
    if (!m_IsPlaying || !level)
        return;
    // The cover is a percentage while the scores are shares from 0 to 1, hence the factor of 100
    // below. A share of 0.25 against a cover of 50 fills half the bar.
    const float cover = level->m_LevelCoverPercent;
    const float player = Velvik::PaintTarget::s_Scores.x;
    const float enemy = Velvik::PaintTarget::s_Scores.y;

    if (ProgressionView* view = m_ProgressionView.Get())
    {
        // The enemy comes first here and in SetPercentages, although the player is the x of the
        // scores.
        view->SetScores(glm::clamp(enemy * 100.0f / cover, 0.0f, 1.0f),
                        glm::clamp(player * 100.0f / cover, 0.0f, 1.0f));
        // The target shown is the first whole percentage the end test below accepts.
        view->SetPercentages(RoundedPercent(enemy), RoundedPercent(player), static_cast<int>(std::ceil(cover)));
    }

    // Both tests run in every frame: when both colours arrive together the failure comes last and
    // is the phase the level ends in.
    FSMManager* fsm = FSMManager::Instance();
    if (!fsm)
        return;
    // Tests the rounded value that the HUD shows, so a share of 0.496 counts as 50 and reaches a
    // cover of 50.
    if (static_cast<float>(RoundedPercent(player)) >= cover)
        fsm->ChangePhase(GamePhase::SUCCESS);
    // Uses the score read at the top of the frame, so a success just announced does not change
    // this test.
    if (static_cast<float>(RoundedPercent(enemy)) >= cover)
        fsm->ChangePhase(GamePhase::FAILURE);
}
} // namespace game
