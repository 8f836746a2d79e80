#include "app/AutoplayBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/UIHitTest.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UILayout.h"
#include "game/bonuses/Bonus.h"
#include "game/core/FSMManager.h"
#include "game/painting/PaintTarget.h"
#include "game/ui/FailureView.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/ProgressionView.h"
#include "game/ui/SuccessView.h"

#include <glm/common.hpp>

#include <algorithm>

namespace app
{
namespace
{
// A person waits a moment before pressing what just appeared.
constexpr double c_ReactionTime = 0.4;
// The grenade and bomb buttons are not pressed again before this, so one press selects once.
constexpr double c_WeaponRetry = 2.0;
constexpr int c_AimTries = 8;

// The first interactable button under a view's object, or the given one.
template <class View>
engine::Button* FirstButton(const View* _View)
{
    if (!_View)
        return nullptr;
    for (engine::Button* button : _View->GetGameObject().template GetComponentsInChildren<engine::Button>())
        if (button->IsInteractable())
            return button;
    return nullptr;
}

template <class View>
bool Settled(const View* _View)
{
    return _View && _View->IsVisible() && !_View->IsInTransition();
}

} // namespace

const AutoplayBot::Skill& AutoplayBot::SkillOf(int _Skill)
{
    static const Skill c_Skills[c_MaxSkill + 1] = {
        // Starts the level, then leaves the screen alone.
        {false, 0, 0, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
        // A casual player: slow sweeps anywhere on the arena, a pause now and then, the specials
        // half forgotten.
        {true, 0.35, 0.8, 0.05, 0.25, false, 0.08, 0.8, 2.0, 1.5, 0.5, 4.0, 9.0},
        // A good player: quick sweeps at bare and red paint, the specials soon after they are ready.
        {true, 0.15, 0.4, 0.1, 0.3, true, 0.05, 0.3, 0.8, 0.8, 0.0, 0, 0},
        // The strongest: never rests, presses the specials the frame they are ready.
        {true, 0.12, 0.35, 0.15, 0.45, true, 0.0, 0, 0, 0.0, 0.0, 0, 0},
    };
    return c_Skills[glm::clamp(_Skill, 0, c_MaxSkill)];
}

AutoplayBot::AutoplayBot(int _Levels, uint32_t _Seed, int _Skill)
    : m_Levels(_Levels < 1 ? 1 : _Levels), m_Skill(SkillOf(_Skill)), m_Random(_Seed)
{
}

// Chances of 0 and 1 draw nothing, so the strongest bot's draws stay those of its aim alone.
bool AutoplayBot::Chance(double _Chance)
{
    if (_Chance <= 0.0)
        return false;
    if (_Chance >= 1.0)
        return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_Random) < _Chance;
}

double AutoplayBot::Between(double _Min, double _Max)
{
    return _Max > _Min ? std::uniform_real_distribution<double>(_Min, _Max)(m_Random) : _Min;
}

bool AutoplayBot::WantsSpecial(Special& _Special, bool _Clickable, double _Now)
{
    if (!_Clickable)
    {
        _Special.noticed = false;
        return false;
    }
    if (!_Special.noticed)
    {
        _Special.noticed = true;
        _Special.willPress = !Chance(m_Skill.forgetChance);
        _Special.dueAt = _Now + (_Special.willPress ? m_Skill.reaction : Between(m_Skill.minForget, m_Skill.maxForget));
    }
    if (_Now < _Special.dueAt)
        return false;
    if (!_Special.willPress)
    {
        // Looked at again: noticed anew, with the same chance of being overlooked.
        _Special.noticed = false;
        return false;
    }
    // A press that does not select the weapon is tried again later, so one press selects once.
    _Special.dueAt = _Now + c_WeaponRetry;
    return true;
}

bool AutoplayBot::Tap(engine::Button* _Button)
{
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!_Button || !scene)
        return false;
    const glm::vec2 screen(static_cast<float>(engine::Screen::GetWidth()), static_cast<float>(engine::Screen::GetHeight()));
    for (const engine::UINode& node : engine::UILayout::Build(*scene, screen))
    {
        if (node.object != &_Button->GetGameObject())
            continue;
        const glm::vec3 centre = node.toScreen * glm::vec3(node.rect.Center(), 1.0f);
        const glm::vec2 point(centre.x, centre.y);
        if (m_Held)
            Release();
        engine::Input::InjectPointerDown(point);
        m_Pointer = point;
        m_TapUpAt = point;
        return true;
    }
    return false;
}

void AutoplayBot::Release()
{
    engine::Input::InjectPointerUp(m_Pointer);
    m_Held = false;
}

std::optional<glm::vec2> AutoplayBot::ChooseAim()
{
    engine::Camera* camera = engine::Camera::GetMain();
    if (!camera)
        return std::nullopt;
    const float width = static_cast<float>(engine::Screen::GetWidth());
    const float height = static_cast<float>(engine::Screen::GetHeight());
    std::uniform_real_distribution<float> x(0.05f * width, 0.95f * width);
    std::uniform_real_distribution<float> y(0.15f * height, 0.85f * height);
    std::optional<glm::vec2> fallback;
    for (int attempt = 0; attempt < c_AimTries; ++attempt)
    {
        const glm::vec2 point(x(m_Random), y(m_Random));
        if (engine::UIHitTest::IsOverUI(point))
            continue;
        const engine::Ray ray = camera->ScreenPointToRay(point);
        const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(ray);
        if (!hit || !hit->collider || !hit->collider->GetComponent<Velvik::PaintTarget>())
            continue;
        // Spots already blue are worth less than bare or red ones.
        if (!m_Skill.prefersUnpainted || Velvik::PaintTarget::RayChannel(ray) != 0)
            return point;
        if (!fallback)
            fallback = point;
    }
    return fallback;
}

std::optional<glm::vec2> AutoplayBot::BonusPoint(const game::Bonus& _Bonus) const
{
    engine::Camera* camera = engine::Camera::GetMain();
    if (!camera || _Bonus.IsCollected())
        return std::nullopt;
    // The middle of its trigger volume, where a shot collects it.
    glm::vec3 centre = _Bonus.GetTransform().GetPosition();
    if (const engine::SphereCollider* trigger = _Bonus.GetComponent<engine::SphereCollider>())
        centre = _Bonus.GetTransform().TransformPoint(trigger->GetCenter());
    const glm::vec3 screen = camera->WorldToScreenPoint(centre);
    const float width = static_cast<float>(engine::Screen::GetWidth());
    const float height = static_cast<float>(engine::Screen::GetHeight());
    const glm::vec2 point(screen.x, screen.y);
    if (screen.z <= 0.0f || point.x < 0.02f * width || point.x > 0.98f * width || point.y < 0.1f * height ||
        point.y > 0.9f * height || engine::UIHitTest::IsOverUI(point))
        return std::nullopt;
    // Over empty sky the gun does not fire.
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(point)))
        return std::nullopt;
    return point;
}

game::Bonus* AutoplayBot::ChooseBonus(double _Now)
{
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!scene)
        return nullptr;
    std::erase_if(m_SeenBonuses, [](const auto& _Seen) { return !_Seen.first; });
    game::Bonus* chosen = nullptr;
    for (game::Bonus* bonus : scene->FindComponents<game::Bonus>())
    {
        auto seen = std::find_if(m_SeenBonuses.begin(), m_SeenBonuses.end(),
                                 [bonus](const auto& _Seen) { return _Seen.first.Get() == bonus; });
        if (seen == m_SeenBonuses.end())
        {
            m_SeenBonuses.emplace_back(bonus, _Now);
            continue;
        }
        if (!chosen && _Now - seen->second >= c_ReactionTime && BonusPoint(*bonus))
            chosen = bonus;
    }
    return chosen;
}

void AutoplayBot::Play()
{
    if (!m_Skill.plays)
        return;
    const double now = engine::Time::GetTime();
    game::ProgressionView* hud = game::ProgressionView::Instance();
    // Weapons first: lift the finger, press the ready button, then go on aiming.
    if (hud && hud->m_GrenadeButton && WantsSpecial(m_Grenade, hud->IsGrenadeClickable(), now) &&
        Tap(hud->m_GrenadeButton.Get()))
        return;
    if (hud && hud->m_BombButton && WantsSpecial(m_Bomb, hud->IsBombClickable(), now) && Tap(hud->m_BombButton.Get()))
        return;

    if (now < m_PauseUntil)
        return;
    // A bonus aimed at is followed as it drops; once it is gone the next spot is chosen at once.
    if (m_AimBonus)
    {
        if (const std::optional<glm::vec2> point = BonusPoint(*m_AimBonus))
            m_AimTo = *point;
        else
            m_AimBonus.Reset();
        if (!m_AimBonus)
            m_AimDuration = 0.0;
    }
    game::Bonus* bonus = ChooseBonus(now);
    if (now >= m_AimStart + m_AimDuration || (bonus && !m_AimBonus))
    {
        if (m_Held && !bonus && Chance(m_Skill.pauseChance))
        {
            Release();
            m_PauseUntil = now + Between(m_Skill.minPause, m_Skill.maxPause);
            return;
        }
        m_AimBonus = bonus;
        const std::optional<glm::vec2> aim = bonus ? BonusPoint(*bonus) : ChooseAim();
        if (!aim)
            return;
        std::uniform_real_distribution<double> drag(m_Skill.minDrag, m_Skill.maxDrag);
        std::uniform_real_distribution<double> rest(m_Skill.minRest, m_Skill.maxRest);
        m_AimFrom = m_Held ? m_Pointer : *aim;
        m_AimTo = *aim;
        m_AimStart = now;
        m_AimDuration = drag(m_Random) + rest(m_Random);
    }
    // Slide toward the spot during the first part of the period, then rest on it.
    const double dragTime = std::min(m_AimDuration, m_Skill.maxDrag);
    const float t = dragTime > 0.0 ? static_cast<float>(glm::clamp((now - m_AimStart) / dragTime, 0.0, 1.0)) : 1.0f;
    const glm::vec2 point = glm::mix(m_AimFrom, m_AimTo, t);
    if (!m_Held)
    {
        engine::Input::InjectPointerDown(point);
        m_Held = true;
    }
    else if (point != m_Pointer)
        engine::Input::InjectPointerMove(point);
    m_Pointer = point;
}

void AutoplayBot::OnEndScreen(bool _Visible, bool _Settled, engine::Button* _Continue)
{
    if (m_Held)
        Release();
    if (!_Visible)
        return;
    const double now = engine::Time::GetTime();
    // Counted once per scene: the next scene opens in the menu, which forgets it.
    if (!m_EndSeenAt)
    {
        m_EndSeenAt = now;
        ++m_LevelsFinished;
        m_NextTapTime = now + c_ReactionTime;
    }
    if (m_LevelsFinished >= m_Levels)
    {
        if (now - *m_EndSeenAt >= c_EndDelay)
            m_Done = true;
        return;
    }
    if (_Settled && now >= m_NextTapTime && Tap(_Continue))
        m_NextTapTime = now + c_ReactionTime;
}

void AutoplayBot::AfterFrame()
{
    if (m_Done)
        return;
    if (m_TapUpAt)
    {
        engine::Input::InjectPointerUp(*m_TapUpAt);
        m_TapUpAt.reset();
        return;
    }
    game::FSMManager* fsm = game::FSMManager::Instance();
    if (!fsm)
        return;
    const double now = engine::Time::GetTime();
    switch (fsm->CurrentPhase())
    {
    case game::GamePhase::MAIN_MENU:
    {
        if (m_Held)
            Release();
        m_EndSeenAt.reset();
        game::MainMenuView* menu = game::MainMenuView::Instance();
        if (!Settled(menu))
        {
            m_NextTapTime = now + c_ReactionTime;
            break;
        }
        if (now >= m_NextTapTime && Tap(FirstButton(menu)))
            m_NextTapTime = now + c_ReactionTime;
        break;
    }
    case game::GamePhase::GAME:
        m_EndSeenAt.reset();
        Play();
        break;
    case game::GamePhase::SUCCESS:
    {
        game::SuccessView* view = game::SuccessView::Instance();
        OnEndScreen(view && view->IsVisible(), Settled(view), FirstButton(view));
        break;
    }
    case game::GamePhase::FAILURE:
    {
        game::FailureView* view = game::FailureView::Instance();
        OnEndScreen(view && view->IsVisible(), Settled(view), FirstButton(view));
        break;
    }
    }
}
} // namespace app
