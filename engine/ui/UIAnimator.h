#pragma once

#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <set>
#include <string>
#include <vector>

namespace engine
{
enum class UIClipKind
{
    // Scale swings from m_From to m_To and back every m_Duration, until another scale clip.
    PULSE,
    // Scale eases from where it is to m_To over m_Duration, then stays.
    SCALE,
    // Alpha eases from where it is to m_To over m_Duration, then stays.
    FADE
};

// One small procedural clip, played when its trigger is fired.
struct UIClip
{
    std::string trigger;
    UIClipKind kind = UIClipKind::SCALE;
    float duration = 0.25f;
    float from = 1.0f;
    float to = 1.0f;
};

template <>
struct FieldTraits<UIClip> : PlainCopy<UIClip>
{
    static bool Read(const nlohmann::json& _J, UIClip& _V, LoadContext& _Ctx);
};

// The animation controller of a user-interface object: named triggers start the clips listed
// for them (several clips may share a trigger, a scale and a fade say). A clip replaces the one
// running on the same channel, scale or alpha. What it animates is a scale about the object's
// pivot and an alpha over the object and all it holds, never its fields, so code that sets the
// object's colours or size is not fought.
class UIAnimator : public Component
{
public:
    static void DeclareFields(Fields<UIAnimator>& _F);

    std::vector<UIClip> m_Clips;
    // Fired whenever the animator is enabled (creation included); empty fires nothing.
    std::string m_StartTrigger;

    // Raised with the trigger's name whenever one is fired, known or not.
    Event<const std::string&> onTrigger;

    // Starts the trigger's clips at once; a trigger without clips is logged once per name.
    void SetTrigger(const std::string& _Trigger);
    // The last trigger fired; empty before the first.
    const std::string& GetLastTrigger() const { return m_LastTrigger; }
    bool HasTrigger(const std::string& _Trigger) const;

    float GetScale() const { return m_Scale; }
    float GetAlpha() const { return m_Alpha; }

    void OnEnable() override;
    void Update() override;

private:
    struct Channel
    {
        const UIClip* clip = nullptr;
        double startTime = 0.0;
        float startValue = 1.0f;
    };
    static float Evaluate(const Channel& _Channel, double _Now, float _Current);

    Channel m_ScaleChannel;
    Channel m_AlphaChannel;
    float m_Scale = 1.0f;
    float m_Alpha = 1.0f;
    std::string m_LastTrigger;
    std::set<std::string> m_ReportedTriggers;
};
} // namespace engine

ENGINE_ENUM_NAMES(engine::UIClipKind, {"PULSE", engine::UIClipKind::PULSE}, {"SCALE", engine::UIClipKind::SCALE},
                  {"FADE", engine::UIClipKind::FADE})
