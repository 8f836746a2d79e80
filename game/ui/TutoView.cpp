/*
 * Shows and hides the first level's hints in answer to events from the phase manager, the player
 * and the HUD. Phase changes set the starting look, a ready button brings up the hand, and a shot
 * or a selection starts a timed removal. One flag per hint records that its removal has begun, so
 * it is started only once.
 */
#include "game/ui/TutoView.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/FSMManager.h"
#include "game/core/SaveManager.h"
#include "game/ui/ProgressionView.h"
#include "game/weapons/Player.h"

ENGINE_REGISTER_COMPONENT(game::TutoView, "TutoView")

namespace game
{
namespace
{
void SetActive(const engine::Ref<engine::GameObject>& _Object, bool _Active)
{
    if (engine::GameObject* object = _Object.Get())
        object->SetActive(_Active);
}

// An unset or destroyed object counts as inactive.
bool IsActive(const engine::Ref<engine::GameObject>& _Object)
{
    const engine::GameObject* object = _Object.Get();
    return object && object->IsActiveSelf();
}
} // namespace

void TutoView::DeclareFields(engine::Fields<TutoView>& _F)
{
    _F.Add("m_AimTarget", &TutoView::m_AimTarget).Add("m_Hand", &TutoView::m_Hand).Add("m_HandText", &TutoView::m_HandText);
}

void TutoView::Awake()
{
    const SaveManager* save = SaveManager::Instance();
    if (save && save->GetLevel() > 1)
    {
        // Start also subscribes, so this flag keeps a finished tutorial from listening should
        // Start still run.
        m_TutorialOver = true;
        GetGameObject().SetActive(false);
        return;
    }
    SetActive(m_AimTarget, false);
    SetActive(m_Hand, false);
    SetActive(m_HandText, false);
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen([this](GamePhase _Old, GamePhase _New)
                                                                { OnGamePhaseChanged(_Old, _New); });
    SubscribeSources();
}

void TutoView::Start() { SubscribeSources(); }

void TutoView::SubscribeSources()
{
    if (m_TutorialOver)
        return;
    // Called from both Awake and Start, so a source already listened to is passed over; otherwise
    // one shot would be handled twice.
    if (Player* player = Player::Instance(); player && player != m_Player.Get())
    {
        m_Player = player;
        m_ShootSubscription = player->onPlayerEmitShoot.Listen([this] { OnPlayerEmitShoot(); });
    }
    if (ProgressionView* view = ProgressionView::Instance(); view && view != m_View.Get())
    {
        m_View = view;
        m_SelectSubscription = view->onButtonSelect.Listen([this] { OnButtonSelect(); });
        m_ReadySubscription = view->onButtonReady.Listen([this] { OnButtonReady(); });
    }
}

void TutoView::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::GAME:
        SetActive(m_AimTarget, true);
        // The hand waits for OnButtonReady, as no weapon needs pointing out yet.
        SetActive(m_Hand, false);
        SetActive(m_HandText, false);
        break;
    case GamePhase::MAIN_MENU:
    case GamePhase::SUCCESS:
    case GamePhase::FAILURE:
        SetActive(m_AimTarget, false);
        SetActive(m_Hand, false);
        SetActive(m_HandText, false);
        break;
    }
}

void TutoView::OnPlayerEmitShoot()
{
    if (IsActive(m_AimTarget) && !m_disableAim)
    {
        StartRoutine(WaitBeforeDisable(m_AimTarget));
        // Set at the first shot, while the mark is still visible, so shots fired during the delay
        // start no second routine.
        m_disableAim = true;
    }
}

void TutoView::OnButtonReady()
{
    // A further ready event changes nothing while the hand is up or once a selection has retired
    // it.
    if (!IsActive(m_Hand) && !IsActive(m_HandText) && !m_disableHand)
    {
        SetActive(m_Hand, true);
        SetActive(m_HandText, true);
    }
}

void TutoView::OnButtonSelect()
{
    // A selection made before the hand appears does not use up the hint.
    if (IsActive(m_Hand) && IsActive(m_HandText) && !m_disableHand)
    {
        StartRoutine(WaitBeforeDisable(m_Hand));
        StartRoutine(WaitBeforeDisable(m_HandText));
        m_disableHand = true;
    }
}

// The reference is taken by value because the routine outlives the call that started it.
engine::Routine TutoView::WaitBeforeDisable(engine::Ref<engine::GameObject> _DisableObject)
{
    // Summed frame times, so a steady 1/60 s goes on the 61st frame: sixty additions stay just
    // below 1 in single precision.
    float time = 0.0f;
    // The starting frame's time is counted before the first wait. With frames of 0.4 s the sum
    // goes 0.4, 0.8, 1.2, and the object is hidden after the third wait.
    do
    {
        time += engine::Time::GetDeltaTime();
        co_await engine::NextFrame{};
    } while (time < c_DisableDelay);
    SetActive(_DisableObject, false);
}
} // namespace game
