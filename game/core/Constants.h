#pragma once

namespace game
{
// Folder names of the authoring data; the game itself does not read them.
class Constants
{
public:
    class Data
    {
    public:
        static inline const char* s_GameDataPath = "GameData";
        static inline const char* s_PatternDataPath = "Patterns";
        static inline const char* s_ZoningDataPath = "Zonings";
    };
};
} // namespace game
