// Constants several parts of the game share: the level list's file name, the first level, the preference keys and
// the idle and hint thresholds.
#pragma once
#include <cstdint>

#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Runtime.h"

namespace Game {

class GameConstants final : public Managed::System::Object {
    ZORBEL_CLASS(GameConstants, Managed::System::Object)
    static constexpr const char* LevelListFile = "levels.json";
    static constexpr const char* UnusedText = "unused";
    static inline float ScreenDelay = 5.0f;
    static constexpr const char* FirstLevelName = "First";
    static constexpr const char* HighestLevelKey = "HighestLevel";
    static constexpr const char* LevelNameKey = "LastLevelName";
    static constexpr const char* IntroSeenKey = "IntroSeen";
    static constexpr const char* FirstRunKey = "FirstRun";
    static constexpr const char* SpareKeyC = "SpareKeyC";
    static inline int32_t HintLevelThreshold = 4;
    static inline int32_t IdleThreshold = 5;
};

}  // namespace Game
