#pragma once

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <glm/vec4.hpp>

#include <string>

namespace game
{
// A main-menu button that switches one of the player's sound settings: each click flips the
// stored setting, hands it to the sound device and shows the new state in its label and colours.
class SoundSettingButton : public engine::Component
{
public:
    enum class Setting
    {
        SOUND,
        MUSIC
    };

    static void DeclareFields(engine::Fields<SoundSettingButton>& _F);

    Setting m_Setting = Setting::SOUND;
    engine::Ref<engine::Text> m_Label;
    engine::Ref<engine::Image> m_Face;
    engine::Ref<engine::Image> m_Base;
    std::string m_OnText = "ON";
    std::string m_OffText = "OFF";
    glm::vec4 m_OnFace{1.0f};
    glm::vec4 m_OffFace{0.6f, 0.6f, 0.6f, 1.0f};
    glm::vec4 m_OnBase{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 m_OffBase{0.3f, 0.3f, 0.3f, 1.0f};

    bool IsOn() const;
    // The button's click.
    void Toggle();
    // Shows the stored state.
    void Refresh();

    void OnEnable() override { Refresh(); }
};
} // namespace game

ENGINE_ENUM_NAMES(game::SoundSettingButton::Setting, {"SOUND", game::SoundSettingButton::Setting::SOUND},
                  {"MUSIC", game::SoundSettingButton::Setting::MUSIC})
