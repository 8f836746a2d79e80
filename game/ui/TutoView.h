#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GamePhase.h"

namespace engine
{
class GameObject;
}

namespace game
{
class Player;
class ProgressionView;

// The first level's hints over the game: an aim mark shown when play starts and gone a second
// after the first shot, and a hand with its caption shown when a weapon button becomes ready and
// gone a second after the player selects a weapon. A hint removed by the player's action does not
// come back in that scene. From the second level on the overlay switches itself off.
class TutoView : public engine::Component
{
public:
    static constexpr float c_DisableDelay = 1.0f;

    static void DeclareFields(engine::Fields<TutoView>& _F);

    engine::Ref<engine::GameObject> m_AimTarget;
    engine::Ref<engine::GameObject> m_Hand;
    engine::Ref<engine::GameObject> m_HandText;
    bool m_disableAim = false;
    bool m_disableHand = false;
    bool m_TutorialOver = false;

    void Awake() override;
    void Start() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    void OnPlayerEmitShoot();
    void OnButtonReady();
    void OnButtonSelect();
    // Subscribes to the player and the HUD where not done yet: the player is cloned by the game
    // manager, whose creation step may come after this one.
    void SubscribeSources();
    engine::Routine WaitBeforeDisable(engine::Ref<engine::GameObject> _DisableObject);

    engine::Subscription m_PhaseSubscription;
    // Kept with the player and the HUD they were taken from: when one is replaced, the tutorial
    // listens to the new one.
    engine::Ref<Player> m_Player;
    engine::Subscription m_ShootSubscription;
    engine::Ref<ProgressionView> m_View;
    engine::Subscription m_SelectSubscription;
    engine::Subscription m_ReadySubscription;
};
} // namespace game
