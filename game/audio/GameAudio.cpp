#include "game/audio/GameAudio.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/Audio.h"
#include "game/audio/GameSounds.h"
#include "game/bonuses/Bonus.h"
#include "game/core/FSMManager.h"
#include "game/core/SaveManager.h"

ENGINE_REGISTER_COMPONENT(game::GameAudio, "GameAudio")

namespace game
{
void GameAudio::ApplySettings()
{
    if (const SaveManager* save = SaveManager::Instance())
    {
        engine::Audio::SetSoundOn(save->IsSoundOn());
        engine::Audio::SetMusicOn(save->IsMusicOn());
    }
}

void GameAudio::Awake()
{
    ApplySettings();
    m_PhaseSubscription = FSMManager::onGamePhaseChanged.Listen([this](GamePhase _OldPhase, GamePhase _NewPhase)
                                                                { OnGamePhaseChanged(_OldPhase, _NewPhase); });
    m_BonusSubscription =
        Bonus::onBonusCollected.Listen([this](BonusType _Type, int _Channel) { OnBonusCollected(_Type, _Channel); });
}

void GameAudio::OnBonusCollected(BonusType /*_Type*/, int _Channel)
{
    // Heard wherever it happens: a pickup matters to the player on either side. The enemy's is
    // lower and quieter, a "they got it".
    if (_Channel == 0)
        engine::Audio::Play(GameSounds::c_BonusPickup, 0.9f, 1.0f);
    else
        engine::Audio::Play(GameSounds::c_BonusPickup, 0.5f, 0.75f);
}

void GameAudio::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
        // A reload after a level comes back to the menu with its music already playing on.
        engine::Audio::PlayMusic(GameSounds::c_MenuMusic);
        break;
    case GamePhase::GAME:
        engine::Audio::PlayMusic(GameSounds::c_RoundMusic);
        break;
    case GamePhase::SUCCESS:
    case GamePhase::FAILURE:
        // The jingle alone: the round's music fades out under it.
        engine::Audio::PlayMusic("");
        engine::Audio::Play(_NewPhase == GamePhase::SUCCESS ? GameSounds::c_LevelWon : GameSounds::c_LevelLost);
        break;
    }
}
} // namespace game
