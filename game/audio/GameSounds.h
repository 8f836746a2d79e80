#pragma once

namespace game
{
// The game's sounds, made in code at start-up (no sound files): paint shots, splats, the grenade
// and bomb, pickups, the interface click, the end jingles and two looping music tracks. They go
// into engine::AudioClipLibrary under the names below, which templates and code play them by.
class GameSounds
{
public:
    static constexpr const char* c_ShotPlayer = "ShotPlayer";
    static constexpr const char* c_ShotEnemy = "ShotEnemy";
    // Four variants: each play picks one.
    static constexpr const char* c_Splat = "Splat";
    static constexpr const char* c_GrenadeThrow = "GrenadeThrow";
    static constexpr const char* c_GrenadeBurst = "GrenadeBurst";
    static constexpr const char* c_BombWhistle = "BombWhistle";
    static constexpr const char* c_BombBlast = "BombBlast";
    static constexpr const char* c_BonusPickup = "BonusPickup";
    static constexpr const char* c_Click = "Click";
    static constexpr const char* c_LevelWon = "LevelWon";
    static constexpr const char* c_LevelLost = "LevelLost";
    static constexpr const char* c_MenuMusic = "MenuMusic";
    static constexpr const char* c_RoundMusic = "RoundMusic";

    static constexpr int c_SplatVariants = 4;

    // Makes every sound once; later calls find them made.
    static void MakeAll();
};
} // namespace game
