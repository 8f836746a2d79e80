#pragma once

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "game/ui/View.h"

#include <glm/vec4.hpp>

#include <functional>

namespace game
{
// The in-game HUD: both colours' coverage bars, the grenade and bomb buttons with their cooldown
// gauges, outlines, backgrounds and animations, and the fire-rate bonus gauge. The weapon
// manager drives the buttons every frame; a button's selection is remembered only by its
// outline having the selected colour.
class ProgressionView : public View<ProgressionView>
{
public:
    using OnButtonReady = std::function<void()>;
    using OnButtonSelected = std::function<void()>;

    enum class Weapon
    {
        GRENADE,
        BOMB
    };

    static void DeclareFields(engine::Fields<ProgressionView>& _F);

    // The grenade became clickable, or the bomb stopped being clickable.
    engine::Event<> onButtonReady;
    // The player selected the grenade or the bomb.
    engine::Event<> onButtonSelect;

    engine::Ref<engine::Button> m_GrenadeButton;
    engine::Ref<engine::Button> m_BombButton;
    engine::Ref<engine::Image> m_GrenadeContainer;
    engine::Ref<engine::Image> m_BombContainer;
    glm::vec4 m_LoadingButtonOutline{1.0f};
    glm::vec4 m_LoadingButtonBGLowAlpha{1.0f};
    glm::vec4 m_LoadingButtonBGHighAlpha{1.0f};
    glm::vec4 m_SelectedButtonOutline{1.0f};
    glm::vec4 m_SelectedButtonBG{1.0f};
    engine::Ref<engine::UIAnimator> m_GrenadeAnimator;
    engine::Ref<engine::UIAnimator> m_BombAnimator;
    engine::Ref<engine::Image> m_GrenadeBG;
    engine::Ref<engine::Image> m_BombBG;
    engine::Ref<engine::Image> m_GrenadeMask;
    engine::Ref<engine::Image> m_BombMask;
    engine::Ref<engine::Image> m_PlayerScore;
    engine::Ref<engine::Image> m_EnemyScore;
    engine::Ref<engine::GameObject> m_FireRateBonusContainer;
    engine::Ref<engine::Image> m_FireRateBonus;
    // Optional labels: each colour's share as a percentage, and the share that ends the level,
    // beside the mark where the bars are full.
    engine::Ref<engine::Text> m_PlayerPercent;
    engine::Ref<engine::Text> m_EnemyPercent;
    engine::Ref<engine::Text> m_TargetPercent;
    // Optional: shown while the enemy is in overtime, so the player knows why it fires faster.
    engine::Ref<engine::GameObject> m_OvertimeBanner;

    // Until the weapon manager exists, a selection reaches it through this hook, which it sets
    // when it is created; unset, selecting changes only the HUD.
    static inline std::function<void(Weapon)> s_SelectWeapon;

    // Fill amounts are clamped to [0, 1]; the enemy's share comes first.
    void SetScores(float _EnemyScore, float _PlayerScore);
    // Whole percentages, as the level's end test rounds them; the enemy's first.
    void SetPercentages(int _EnemyPercent, int _PlayerPercent, int _TargetPercent);
    // "37%".
    static std::string PercentText(int _Percent);
    void FillGrenadeCooldown(float _Percent);
    void FillBombCooldown(float _Percent);
    void SetFireRateBonusContainer(bool _State);
    void SetFireRateBonus(float _Percent);
    void GrenadeInteractable(bool _State);
    void BombInteractable(bool _State);
    void SelectGrenade();
    void SelectBomb();

    const glm::vec4& GetNeutralColor() const { return m_NeutralColor; }
    const glm::vec4& GetNeutralColorBG() const { return m_NeutralColorBG; }
    bool IsGrenadeClickable() const { return m_GrenadeClickable; }
    bool IsBombClickable() const { return m_BombClickable; }

protected:
    void Awake() override;
    void Update() override;

private:
    // The parts of one weapon button.
    struct ButtonParts
    {
        engine::Button* button;
        engine::Image* container;
        engine::Image* background;
        engine::UIAnimator* animator;
        bool& clickable;
    };
    ButtonParts GrenadeParts();
    ButtonParts BombParts();
    // The two looks a cooldown gives a button; _Announce raises onButtonReady on the change.
    void SetNotClickable(ButtonParts& _Parts, bool _Announce);
    void SetReady(ButtonParts& _Parts, bool _Announce);
    void Select(ButtonParts& _Selected, ButtonParts& _Other, Weapon _Weapon);
    static void SetFill(engine::Image* _Image, float _Percent);

    glm::vec4 m_NeutralColor{1.0f};
    glm::vec4 m_NeutralColorBG{1.0f};
    bool m_GrenadeClickable = false;
    bool m_BombClickable = false;
};
} // namespace game
