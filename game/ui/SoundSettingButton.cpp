/*
 * Lets a click flip either the sound or the music setting in the save manager and shows the
 * outcome on the button. The button keeps no copy of the state: its look is read back from the
 * save manager at each refresh. One component serves both settings, chosen by a field.
 */
#include "game/ui/SoundSettingButton.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UIMethods.h"
#include "game/audio/GameAudio.h"
#include "game/core/SaveManager.h"

ENGINE_REGISTER_COMPONENT(game::SoundSettingButton, "SoundSettingButton")
ENGINE_REGISTER_UI_METHOD(game::SoundSettingButton, "SoundSettingButton", Toggle)

namespace game
{
void SoundSettingButton::DeclareFields(engine::Fields<SoundSettingButton>& _F)
{
    _F.Add("m_Setting", &SoundSettingButton::m_Setting)
        .Add("m_Label", &SoundSettingButton::m_Label)
        .Add("m_Face", &SoundSettingButton::m_Face)
        .Add("m_Base", &SoundSettingButton::m_Base)
        .Add("m_OnText", &SoundSettingButton::m_OnText)
        .Add("m_OffText", &SoundSettingButton::m_OffText)
        .Add("m_OnFace", &SoundSettingButton::m_OnFace)
        .Add("m_OffFace", &SoundSettingButton::m_OffFace)
        .Add("m_OnBase", &SoundSettingButton::m_OnBase)
        .Add("m_OffBase", &SoundSettingButton::m_OffBase);
}

bool SoundSettingButton::IsOn() const
{
    const SaveManager* save = SaveManager::Instance();
    // Without stored settings everything is on, as on a first launch.
    if (!save)
        return true;
    // Any value other than SOUND is treated as music, here and in Toggle.
    return m_Setting == Setting::SOUND ? save->IsSoundOn() : save->IsMusicOn();
}

void SoundSettingButton::Toggle()
{
    SaveManager* save = SaveManager::Instance();
    // With nowhere to store the change the click does nothing, and the button goes on showing the
    // setting as on.
    if (!save)
        return;
    if (m_Setting == Setting::SOUND)
        save->SetSoundOn(!save->IsSoundOn());
    else
        save->SetMusicOn(!save->IsMusicOn());
    // The new value must be stored before these two calls: ApplySettings is handed no value, and
    // Refresh reads the stored one.
    GameAudio::ApplySettings();
    Refresh();
}

void SoundSettingButton::Refresh()
{
    const bool on = IsOn();
    if (engine::Text* label = m_Label.Get())
        label->SetText(on ? m_OnText : m_OffText);
    if (engine::Image* face = m_Face.Get())
        face->SetColor(on ? m_OnFace : m_OffFace);
    if (engine::Image* base = m_Base.Get())
        base->SetColor(on ? m_OnBase : m_OffBase);
}
} // namespace game
