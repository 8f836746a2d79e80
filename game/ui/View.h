#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/ui/PanelGroup.h"
#include "game/core/SingletonMB.h"

#include <functional>

namespace game
{
// A screen of the game: a panel that fades in when shown and out when hidden, and takes input
// only while fully shown. T is the concrete view, so each view is also the singleton T::Instance.
// The fade is linear in game time and restarts from 0 (in) or 1 (out) whatever the alpha was.
template <class T>
class View : public SingletonMB<T>
{
public:
    using StateEvent = std::function<void()>;

    // Per view class. OnHide comes with every Hide, fading or not; OnShow with every Show;
    // OnTransitionFinished once per fade that runs to its end.
    static inline engine::Event<> OnHide;
    static inline engine::Event<> OnShow;
    static inline engine::Event<> OnTransitionFinished;

    float m_FadeInDuration = 0.3f;
    float m_FadeOutDuration = 0.3f;
    engine::Ref<engine::PanelGroup> m_Group;

    // Starts a fade-in, even when already shown or fading in.
    virtual void Show()
    {
        Transition(true);
        if (OnShow.HasSubscribers())
            OnShow.Raise();
    }

    // Starts a fade-out when shown or fading in.
    virtual void Hide()
    {
        if (m_Visible)
            Transition(false);
        if (OnHide.HasSubscribers())
            OnHide.Raise();
    }

    bool IsVisible() const { return m_Visible; }
    bool IsInTransition() const { return m_InTransition; }

protected:
    template <class C>
    static void DeclareViewFields(engine::Fields<C>& _F)
    {
        _F.Add("m_FadeInDuration", &View::m_FadeInDuration)
            .Add("m_FadeOutDuration", &View::m_FadeOutDuration)
            .Add("m_Group", &View::m_Group);
    }

    // Hidden at once.
    virtual void Init()
    {
        m_Visible = false;
        if (engine::PanelGroup* group = Group())
        {
            group->m_Alpha = 0.0f;
            group->m_Interactable = false;
            group->m_BlocksInput = false;
        }
    }

    void Awake() override { Init(); }

    void Update() override
    {
        if (!m_InTransition)
            return;
        engine::PanelGroup* group = Group();
        // A zero duration ends the fade at the first update after it started.
        const double t = m_Duration > 0.0f ? (engine::Time::GetTime() - m_StartTime) / m_Duration : 1.0;
        if (t < 1.0)
        {
            if (group)
                group->m_Alpha = static_cast<float>(m_Visible ? t : 1.0 - t);
            return;
        }
        m_InTransition = false;
        if (group)
        {
            group->m_Alpha = m_Visible ? 1.0f : 0.0f;
            group->m_Interactable = m_Visible;
            group->m_BlocksInput = m_Visible;
        }
        if (OnTransitionFinished.HasSubscribers())
            OnTransitionFinished.Raise();
    }

    bool m_Visible = false;

private:
    void Transition(bool _Visible)
    {
        m_Visible = _Visible;
        m_StartTime = engine::Time::GetTime();
        m_InTransition = true;
        m_Duration = _Visible ? m_FadeInDuration : m_FadeOutDuration;
        if (engine::PanelGroup* group = Group())
        {
            group->m_Interactable = false;
            group->m_BlocksInput = false;
        }
    }

    // The panel is required; a view without one is reported once and drives nothing.
    engine::PanelGroup* Group()
    {
        engine::PanelGroup* group = m_Group.Get();
        if (!group && !m_ReportedNoGroup)
        {
            m_ReportedNoGroup = true;
            engine::Log::Error("View on " + this->GetGameObject().GetName() + " has no panel group (m_Group)");
        }
        return group;
    }

    // Game time as the clock keeps it, so long sessions keep their precision.
    double m_StartTime = 0.0;
    float m_Duration = 0.0f;
    bool m_InTransition = false;
    bool m_ReportedNoGroup = false;
};
} // namespace game
