/*
 * Plays small clips on two channels, a scale and an alpha, for a user-interface object. SetTrigger
 * points a channel at a matching clip and notes the time and the value it starts from; Update then
 * evaluates both channels and stores the results, which GetScale and GetAlpha hand out. A channel
 * keeps a pointer into m_Clips, so that vector must stay unchanged while a clip is in use.
 */
#include "engine/ui/UIAnimator.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT(engine::UIAnimator, "UIAnimator")

namespace engine
{
namespace
{
// A missing key counts as success and leaves the default in place; a value that is there must read
// correctly. The key is pushed around the read so that an error carries its path.
template <class T>
bool ReadKey(const nlohmann::json& _J, const char* _Key, T& _Value, LoadContext& _Ctx)
{
    const auto it = _J.find(_Key);
    if (it == _J.end())
        return true;
    _Ctx.Push(_Key);
    const bool ok = FieldTraits<T>::Read(*it, _Value, _Ctx);
    _Ctx.Pop();
    return ok;
}

// Fast start, soft landing.
float EaseOut(float _T) { return 1.0f - (1.0f - _T) * (1.0f - _T) * (1.0f - _T); }

constexpr float c_TwoPi = 6.28318530718f;
} // namespace

bool FieldTraits<UIClip>::Read(const nlohmann::json& _J, UIClip& _V, LoadContext& _Ctx)
{
    if (!_J.is_object())
        return _Ctx.Fail("expected a clip {\"trigger\", \"kind\", \"duration\", \"from\", \"to\"}, found " +
                         LoadContext::Describe(_J));
    // A misspelt key is an error here, since ReadKey would otherwise take it for a missing one and
    // keep the default.
    for (const auto& [key, value] : _J.items())
        if (key != "trigger" && key != "kind" && key != "duration" && key != "from" && key != "to")
        {
            _Ctx.Push(key);
            _Ctx.Fail("unknown field \"" + key + "\" of a clip (trigger, kind, duration, from, to)");
            _Ctx.Pop();
            return false;
        }
    if (!_J.contains("trigger"))
        return _Ctx.Fail("a clip needs a \"trigger\"");
    if (!ReadKey(_J, "trigger", _V.trigger, _Ctx) || !ReadKey(_J, "kind", _V.kind, _Ctx) ||
        !ReadKey(_J, "duration", _V.duration, _Ctx) || !ReadKey(_J, "from", _V.from, _Ctx) ||
        !ReadKey(_J, "to", _V.to, _Ctx))
        return false;
    // Zero is allowed: Evaluate then goes straight to the end value.
    if (_V.duration < 0.0f)
    {
        _Ctx.Push("duration");
        _Ctx.Fail("a clip's duration cannot be negative");
        _Ctx.Pop();
        return false;
    }
    return true;
}

void UIAnimator::DeclareFields(Fields<UIAnimator>& _F)
{
    _F.Add("m_Clips", &UIAnimator::m_Clips).Add("m_StartTrigger", &UIAnimator::m_StartTrigger);
}

void UIAnimator::OnEnable()
{
    if (!m_StartTrigger.empty())
        SetTrigger(m_StartTrigger);
}

bool UIAnimator::HasTrigger(const std::string& _Trigger) const
{
    return std::any_of(m_Clips.begin(), m_Clips.end(), [&](const UIClip& _C) { return _C.trigger == _Trigger; });
}

void UIAnimator::SetTrigger(const std::string& _Trigger)
{
    m_LastTrigger = _Trigger;
    const double now = Time::GetTime();
    bool found = false;
    for (const UIClip& clip : m_Clips)
    {
        if (clip.trigger != _Trigger)
            continue;
        found = true;
        // PULSE and SCALE share the scale channel, so one replaces the other. When a trigger has
        // two clips for one channel, the later in the list wins.
        Channel& channel = clip.kind == UIClipKind::FADE ? m_AlphaChannel : m_ScaleChannel;
        channel.clip = &clip;
        channel.startTime = now;
        // Starting from the current value lets a clip that interrupts another carry on without a
        // jump.
        channel.startValue = clip.kind == UIClipKind::FADE ? m_Alpha : m_Scale;
    }
    // The insert succeeds once per name, which keeps a trigger fired repeatedly from flooding the
    // log.
    if (!found && m_ReportedTriggers.insert(_Trigger).second)
        Log::Warning("UIAnimator on " + GetGameObject().GetName() + " has no clip for the trigger \"" + _Trigger +
                     "\"");
    // Raised after the channels are set, so a handler that fires another trigger has the last
    // word.
    if (onTrigger.HasSubscribers())
        onTrigger.Raise(_Trigger);
}

float UIAnimator::Evaluate(const Channel& _Channel, double _Now, float _Current)
{
    const UIClip* clip = _Channel.clip;
    if (!clip)
        return _Current;
    const float elapsed = static_cast<float>(_Now - _Channel.startTime);
    if (clip->kind == UIClipKind::PULSE)
    {
        if (clip->duration <= 0.0f)
            return clip->from;
        // With from 1, to 1.2 and a duration of 2, the value is 1.1 at 0.5 seconds, 1.2 at 1 and
        // back to 1 at 2.
        const float phase = std::fmod(elapsed, clip->duration) / clip->duration;
        return clip->from + (clip->to - clip->from) * 0.5f * (1.0f - std::cos(phase * c_TwoPi));
    }
    // The clamp holds the end value once the time is up. Halfway, t is 0.5 and EaseOut gives
    // 0.875, so a fade from 0 to 1 is already at 0.875.
    const float t = clip->duration <= 0.0f ? 1.0f : std::clamp(elapsed / clip->duration, 0.0f, 1.0f);
    return _Channel.startValue + (clip->to - _Channel.startValue) * EaseOut(t);
}

void UIAnimator::Update()
{
    const double now = Time::GetTime();
    m_Scale = Evaluate(m_ScaleChannel, now, m_Scale);
    m_Alpha = Evaluate(m_AlphaChannel, now, m_Alpha);
}
} // namespace engine
