/*
 * Drives the overlay shown during play: score bars and percentages, cooldown masks, the fire rate
 * bonus, the overtime banner and two weapon buttons. Its setters pass values on to widgets and
 * skip a reference that is not set. GrenadeInteractable and BombInteractable move a button between
 * ready and not clickable, while a press goes through Select, which highlights one button, dims
 * the other and passes the weapon on. The clickable flags make animation triggers and ready events
 * fire on changes alone, and the container's colour marks the selected button.
 */
#include "game/ui/ProgressionView.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UIMethods.h"
#include "game/enemy/Enemy.h"

ENGINE_REGISTER_COMPONENT(game::ProgressionView, "ProgressionView")
ENGINE_REGISTER_UI_METHOD(game::ProgressionView, "ProgressionView", SelectGrenade)
ENGINE_REGISTER_UI_METHOD(game::ProgressionView, "ProgressionView", SelectBomb)

namespace game
{
namespace
{
// These go to SetTrigger as they are, so they have to match the animators' trigger names, space
// included.
constexpr const char* c_Clickable = "Clickable";
constexpr const char* c_NotClickable = "Not clickable";

void SetColor(engine::Image* _Image, const glm::vec4& _Color)
{
    if (_Image)
        _Image->SetColor(_Color);
}

void Fire(engine::UIAnimator* _Animator, const char* _Trigger)
{
    if (_Animator)
        _Animator->SetTrigger(_Trigger);
}
} // namespace

void ProgressionView::DeclareFields(engine::Fields<ProgressionView>& _F)
{
    DeclareViewFields(_F);
    _F.Add("m_GrenadeButton", &ProgressionView::m_GrenadeButton)
        .Add("m_BombButton", &ProgressionView::m_BombButton)
        .Add("m_GrenadeContainer", &ProgressionView::m_GrenadeContainer)
        .Add("m_BombContainer", &ProgressionView::m_BombContainer)
        .Add("m_LoadingButtonOutline", &ProgressionView::m_LoadingButtonOutline)
        .Add("m_LoadingButtonBGLowAlpha", &ProgressionView::m_LoadingButtonBGLowAlpha)
        .Add("m_LoadingButtonBGHighAlpha", &ProgressionView::m_LoadingButtonBGHighAlpha)
        .Add("m_SelectedButtonOutline", &ProgressionView::m_SelectedButtonOutline)
        .Add("m_SelectedButtonBG", &ProgressionView::m_SelectedButtonBG)
        .Add("m_GrenadeAnimator", &ProgressionView::m_GrenadeAnimator)
        .Add("m_BombAnimator", &ProgressionView::m_BombAnimator)
        .Add("m_GrenadeBG", &ProgressionView::m_GrenadeBG)
        .Add("m_BombBG", &ProgressionView::m_BombBG)
        .Add("m_GrenadeMask", &ProgressionView::m_GrenadeMask)
        .Add("m_BombMask", &ProgressionView::m_BombMask)
        .Add("m_PlayerScore", &ProgressionView::m_PlayerScore)
        .Add("m_EnemyScore", &ProgressionView::m_EnemyScore)
        .Add("m_FireRateBonusContainer", &ProgressionView::m_FireRateBonusContainer)
        .Add("m_FireRateBonus", &ProgressionView::m_FireRateBonus)
        .Add("m_PlayerPercent", &ProgressionView::m_PlayerPercent)
        .Add("m_EnemyPercent", &ProgressionView::m_EnemyPercent)
        .Add("m_TargetPercent", &ProgressionView::m_TargetPercent)
        .Add("m_OvertimeBanner", &ProgressionView::m_OvertimeBanner);
}

// The neutral colours have to be read before SetNotClickable or Select recolours the same images;
// read later, they could pick up a highlighted look.
void ProgressionView::Awake()
{
    View<ProgressionView>::Awake();
    // Both buttons take the grenade's look in the scene as their neutral look.
    if (const engine::Image* container = m_GrenadeContainer.Get())
        m_NeutralColor = container->GetColor();
    if (const engine::Image* background = m_GrenadeBG.Get())
        m_NeutralColorBG = background->GetColor();
}

void ProgressionView::Update()
{
    View<ProgressionView>::Update();
    if (engine::GameObject* banner = m_OvertimeBanner.Get())
    {
        // No enemy counts as no overtime, which hides the banner.
        const Enemy* enemy = Enemy::Instance();
        const bool overtime = enemy && enemy->IsInOvertime();
        // Switched only on a change, so SetActive is not called every frame.
        if (banner->IsActiveSelf() != overtime)
            banner->SetActive(overtime);
    }
}

// _Percent is handed over as the fill amount, without a division by 100.
void ProgressionView::SetFill(engine::Image* _Image, float _Percent)
{
    if (_Image)
        _Image->SetFillAmount(_Percent);
}

// The enemy comes first, here and in SetPercentages; swapped arguments would still compile and
// exchange the two bars.
void ProgressionView::SetScores(float _EnemyScore, float _PlayerScore)
{
    SetFill(m_EnemyScore.Get(), _EnemyScore);
    SetFill(m_PlayerScore.Get(), _PlayerScore);
}

// Whole percents for the labels, given separately from the bar fills of SetScores: 42 becomes
// "42%".
std::string ProgressionView::PercentText(int _Percent)
{
    return std::to_string(_Percent) + "%";
}

void ProgressionView::SetPercentages(int _EnemyPercent, int _PlayerPercent, int _TargetPercent)
{
    if (engine::Text* text = m_EnemyPercent.Get())
        text->SetText(PercentText(_EnemyPercent));
    if (engine::Text* text = m_PlayerPercent.Get())
        text->SetText(PercentText(_PlayerPercent));
    if (engine::Text* text = m_TargetPercent.Get())
        text->SetText(PercentText(_TargetPercent));
}

void ProgressionView::FillGrenadeCooldown(float _Percent) { SetFill(m_GrenadeMask.Get(), _Percent); }

void ProgressionView::FillBombCooldown(float _Percent) { SetFill(m_BombMask.Get(), _Percent); }

void ProgressionView::SetFireRateBonusContainer(bool _State)
{
    if (engine::GameObject* container = m_FireRateBonusContainer.Get())
        container->SetActive(_State);
}

void ProgressionView::SetFireRateBonus(float _Percent) { SetFill(m_FireRateBonus.Get(), _Percent); }

// Bundles one button's pieces, looked up afresh on each call, so that SetReady, SetNotClickable
// and Select serve either weapon without asking which one it is.
ProgressionView::ButtonParts ProgressionView::GrenadeParts()
{
    return {m_GrenadeButton.Get(), m_GrenadeContainer.Get(), m_GrenadeBG.Get(), m_GrenadeAnimator.Get(),
            m_GrenadeClickable};
}

ProgressionView::ButtonParts ProgressionView::BombParts()
{
    return {m_BombButton.Get(), m_BombContainer.Get(), m_BombBG.Get(), m_BombAnimator.Get(), m_BombClickable};
}

// Can be called repeatedly: the trigger and the event go out only on the step from clickable to
// not clickable, while the colours are set each time. Resetting the container's colour also drops
// the selected look, so a later SetReady treats the button as an unselected one.
void ProgressionView::SetNotClickable(ButtonParts& _Parts, bool _Announce)
{
    if (_Parts.button)
        _Parts.button->SetInteractable(false);
    if (_Parts.clickable)
    {
        Fire(_Parts.animator, c_NotClickable);
        _Parts.clickable = false;
        if (_Announce && onButtonReady.HasSubscribers())
            onButtonReady.Raise();
    }
    SetColor(_Parts.container, m_NeutralColor);
    SetColor(_Parts.background, m_NeutralColorBG);
}

void ProgressionView::SetReady(ButtonParts& _Parts, bool _Announce)
{
    // Done before the early return below, so the selected button can be pressed too.
    if (_Parts.button)
        _Parts.button->SetInteractable(true);
    // The selected weapon keeps its selected look while its cooldown is over.
    if (_Parts.container && _Parts.container->GetColor() == m_SelectedButtonOutline)
        return;
    // Select clears the flag of the button it highlights. Once the other weapon is selected and
    // this container is neutral again, the next SetReady gets here, fires the trigger and, for the
    // grenade, raises onButtonReady.
    if (!_Parts.clickable)
    {
        Fire(_Parts.animator, c_Clickable);
        _Parts.clickable = true;
        if (_Announce && onButtonReady.HasSubscribers())
            onButtonReady.Raise();
    }
    // This colour must differ from m_SelectedButtonOutline, because the test above knows a
    // selected button by its container's colour alone.
    SetColor(_Parts.container, m_LoadingButtonOutline);
    SetColor(_Parts.background, m_LoadingButtonBGHighAlpha);
}

// The grenade announces itself when it becomes clickable, the bomb when it stops being so; the
// tutorial relies on exactly these moments.
void ProgressionView::GrenadeInteractable(bool _State)
{
    ButtonParts parts = GrenadeParts();
    if (_State)
        SetReady(parts, true);
    else
        SetNotClickable(parts, false);
}

void ProgressionView::BombInteractable(bool _State)
{
    ButtonParts parts = BombParts();
    if (_State)
        SetReady(parts, false);
    else
        SetNotClickable(parts, true);
}

// Runs the looks first, then the event, then the weapon callback, so listeners to onButtonSelect
// are called before the weapon changes. Pressing the button that is already selected goes through
// the same steps again.
void ProgressionView::Select(ButtonParts& _Selected, ButtonParts& _Other, Weapon _Weapon)
{
    SetColor(_Selected.container, m_SelectedButtonOutline);
    SetColor(_Selected.background, m_SelectedButtonBG);
    // Ends the clickable animation without raising onButtonReady: being selected is not a cooldown
    // change, and onButtonSelect reports it instead.
    if (_Selected.clickable)
    {
        Fire(_Selected.animator, c_NotClickable);
        _Selected.clickable = false;
    }
    // The other button's flag is left alone. If it was clickable, its next SetReady only restores
    // the ready colours, with no second trigger or event.
    SetColor(_Other.container, m_NeutralColor);
    SetColor(_Other.background, m_LoadingButtonBGLowAlpha);
    if (onButtonSelect.HasSubscribers())
        onButtonSelect.Raise();
    // With no callback set, a press changes the looks and raises the event but selects no weapon.
    if (s_SelectWeapon)
        s_SelectWeapon(_Weapon);
}

void ProgressionView::SelectGrenade()
{
    ButtonParts grenade = GrenadeParts();
    ButtonParts bomb = BombParts();
    Select(grenade, bomb, Weapon::GRENADE);
}

void ProgressionView::SelectBomb()
{
    ButtonParts bomb = BombParts();
    ButtonParts grenade = GrenadeParts();
    Select(bomb, grenade, Weapon::BOMB);
}
} // namespace game
