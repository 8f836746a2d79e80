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
    void OnDestroy() override;

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    void OnPlayerEmitShoot();
    void OnButtonReady();
    void OnButtonSelect();
    // Subscribes to the player and the HUD where not done yet: the player is cloned by the game
    // manager, whose creation step may come after this one.
    void SubscribeSources();
    engine::Routine WaitBeforeDisable(engine::Ref<engine::GameObject> _DisableObject);

    engine::EventToken m_PhaseToken = 0;
    engine::Ref<Player> m_Player;
    engine::EventToken m_ShootToken = 0;
    engine::Ref<ProgressionView> m_View;
    engine::EventToken m_SelectToken = 0;
    engine::EventToken m_ReadyToken = 0;
};
} // namespace game
