/*
 * Stores progress as PlayerPrefs entries: fixed keys for the highest level, last level and flags,
 * and one entry per level keyed by the level's own name. The methods are static and need no
 * instance; those about the current level reach it through GameDirector. Editor mode blocks the
 * highest-level and last-level writes only, so completion and the flags are still written there.
 */
#include "Game/Flow/SaveData.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/PlayerPrefs.h"

namespace Game {

using Managed::OrvanEngine::Debug;
using Managed::OrvanEngine::PlayerPrefs;

namespace {

bool SaveBlockedInEditor() { return GameSettings::get_Instance()->editorMode; }

}  // namespace

// Zero when nothing has been stored yet.
int32_t SaveData::HighestLevel() { return PlayerPrefs::GetInt(Lit(GameConstants::HighestLevelKey), 0); }

void SaveData::RaiseHighestLevel(int32_t n) {
    if (SaveBlockedInEditor()) return;
    // With 5 stored, 3 and 5 change nothing and 6 is written.
    if (HighestLevel() >= n) return;
    PlayerPrefs::SetInt(Lit(GameConstants::HighestLevelKey), n);
}

Ref<String> SaveData::LastLevel() {
    // A player with no saved name gets the first level.
    return PlayerPrefs::GetString(Lit(GameConstants::LevelNameKey), Lit(GameConstants::FirstLevelName));
}

void SaveData::SetLastLevel(Ref<String> name) {
    if (SaveBlockedInEditor()) return;
    PlayerPrefs::SetString(Lit(GameConstants::LevelNameKey), name);
}

bool SaveData::IsFirstLevel() {
    Ref<LevelProgressController> progress = GameDirector::CurrentProgress();
    return String::Equals(progress->levelName, Lit(GameConstants::FirstLevelName));
}

void SaveData::MarkCurrentLevelDone() {
    // Unlike IsFirstLevel, this returns quietly when the director or the current progress
    // controller is missing.
    if (!GameDirector::get_Instance()) return;
    Ref<LevelProgressController> progress = GameDirector::CurrentProgress();
    if (!progress) return;
    // The level name is the whole key. Renaming a level therefore loses its completion, and a
    // level named like one of the fixed keys would overwrite that entry.
    PlayerPrefs::SetInt(progress->levelName, 1);
}

bool SaveData::IsLevelDone(Ref<String> levelName) { return PlayerPrefs::GetInt(levelName, 0) == 1; }

bool SaveData::IntroSeen() { return PlayerPrefs::GetInt(Lit(GameConstants::IntroSeenKey), 0) == 1; }

void SaveData::MarkIntroSeen() { PlayerPrefs::SetInt(Lit(GameConstants::IntroSeenKey), 1); }

// Shares its key with SavedFlag: MarkDone stores 1, which makes this true and IsFirstTime false,
// and ResetEditorHelp turns both back.
bool SaveData::IsEditorHelpDone() { return PlayerPrefs::GetInt(Lit(GameConstants::FirstRunKey), 0) == 1; }

void SaveData::ResetEditorHelp() { PlayerPrefs::SetInt(Lit(GameConstants::FirstRunKey), 0); }

void SaveData::DeleteAllInDebug() {
    if (!Debug::get_isDebugBuild()) return;
    Debug::Log(Ref<Managed::System::Object>(Lit(FlowText::DeleteAllMessage)));
    // Wipes every PlayerPrefs entry of the game, including any that other classes wrote. In a
    // release build the check above returns first.
    PlayerPrefs::DeleteAll();
}

void SaveData::LogLastLevel() { Debug::Log(Ref<Managed::System::Object>(String::Concat(Lit(FlowText::LastLevelLogPrefix), LastLevel()))); }

bool SavedFlag::IsFirstTime() { return PlayerPrefs::GetInt(Lit(GameConstants::FirstRunKey), 0) == 0; }

void SavedFlag::MarkDone() { PlayerPrefs::SetInt(Lit(GameConstants::FirstRunKey), 1); }

ZORBEL_CLASS_BEGIN(SaveData, "", "SaveData", GameImage)
    ZORBEL_METHOD(HighestLevel, zorbel::kPublic)
    ZORBEL_METHOD(RaiseHighestLevel, zorbel::kPublic)
    ZORBEL_METHOD(LastLevel, zorbel::kPublic)
    ZORBEL_METHOD(SetLastLevel, zorbel::kPublic)
    ZORBEL_METHOD(IsFirstLevel, zorbel::kPublic)
    ZORBEL_METHOD(MarkCurrentLevelDone, zorbel::kPublic)
    ZORBEL_METHOD(IsLevelDone, zorbel::kPublic)
    ZORBEL_METHOD(IntroSeen, zorbel::kPublic)
    ZORBEL_METHOD(MarkIntroSeen, zorbel::kPublic)
    ZORBEL_METHOD(IsEditorHelpDone, zorbel::kPublic)
    ZORBEL_METHOD(ResetEditorHelp, zorbel::kPublic)
    ZORBEL_METHOD(DeleteAllInDebug, zorbel::kPublic)
    ZORBEL_METHOD(LogLastLevel, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SavedFlag, "", "SavedFlag", GameImage)
    ZORBEL_METHOD(IsFirstTime, zorbel::kPublic)
    ZORBEL_METHOD(MarkDone, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
