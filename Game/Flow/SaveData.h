// Every read and write of the player's saved progress: highest and last level, per-level completion and the two
// once-only flags. Nothing is cached, so each read sees the latest write.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"

namespace Game {

using Managed::System::String;

class SaveData : public SingletonBehaviour<SaveData> {
    ZORBEL_CLASS(SaveData, SingletonBehaviour<SaveData>)
    static int32_t HighestLevel();
    // Only ever raises the stored value; nothing in editor mode.
    static void RaiseHighestLevel(int32_t n);
    static Ref<String> LastLevel();
    static void SetLastLevel(Ref<String> name);
    // Raises the null-reference error when there is no current progress controller.
    static bool IsFirstLevel();
    static void MarkCurrentLevelDone();
    // Whether the level's completion value is exactly 1; the marker's unlock is its caller's to run.
    static bool IsLevelDone(Ref<String> levelName);
    static bool IntroSeen();
    static void MarkIntroSeen();
    static bool IsEditorHelpDone();
    static void ResetEditorHelp();
    static void DeleteAllInDebug();
    static void LogLastLevel();
};

class SavedFlag final : public SaveData {
    ZORBEL_CLASS(SavedFlag, SaveData)
    static bool IsFirstTime();
    static void MarkDone();
};

}  // namespace Game
